// What a plug-in saved loads back whole, whatever its class: blocks it saved
// and blocks varied from them are loaded into a fresh instance; what that
// instance saves loads into another and saves back byte for byte, and the
// same block loaded a second time into the first instance saves what the
// fresh one saved.
#include "kelvane/validate/Check.h"
#include "kelvane/validate/Harness.h"
#include "kelvane/validate/Learnt.h"

namespace kelvane::validate {

namespace {
constexpr std::uint64_t SALT = 8;
}

Outcome CheckRoundTrip(const Context& c) {
    const Plugin& p = *c.plugin.Callbacks();
    const Learnt learnt = Learnt::From(p, c.seed);
    if (learnt.Blocks().empty()) return Outcome::Skip("the plug-in saves no line of its own: nothing to load back");
    const int total = c.Count(1000);
    for (int i = 0; i < total; ++i) {
        const std::uint64_t seed = c.seed + static_cast<std::uint64_t>(i);
        Random r(seed, SALT);
        const Lines block = learnt.Varied(r);
        auto mismatch = [&](const std::string& what, const Lines& expected, const Lines& actual) {
            const std::string loaded = c.WriteLines(seed, "loaded", block);
            return Outcome::Fail(what + " " + c.Mismatch(seed, expected, actual) + ", the block first loaded in " + loaded,
                                 seed);
        };

        Harness h(p);
        c.At(seed, "kvcLoadState of a block learnt from the plug-in's saves");
        HostedVessel* first = h.Add("Kite");
        if (!first) return Outcome::Fail("kvcInit returned null", seed);
        h.Load(*first, block);
        c.At(seed, "kvcSaveState of the loaded block");
        const Lines full = h.Save(*first);
        const Lines saved = ModuleLines(full);
        c.At(seed, "kvcLoadState of saved lines into a fresh instance");
        HostedVessel* second = h.Add("Kite");
        if (!second) return Outcome::Fail("kvcInit returned null", seed);
        h.Load(*second, full);
        c.At(seed, "kvcSaveState of the reloaded lines");
        if (const Lines again = ModuleLines(h.Save(*second)); again != saved)
            return mismatch("lines the plug-in saved load into a fresh instance and save back otherwise", saved, again);
        c.At(seed, "kvcLoadState of the same block a second time into the first instance");
        h.Load(*first, block);
        if (const Lines twice = ModuleLines(h.Save(*first)); twice != saved)
            return mismatch("a block loaded a second time into the same instance saves other lines than a fresh "
                            "instance that loaded it once",
                            saved, twice);
        if (std::string broken = h.LookAtWorld(); !broken.empty()) return Outcome::Fail(broken, seed);
    }
    return Outcome::Pass(std::to_string(total) + " blocks from " + std::to_string(learnt.Blocks().size()) +
                         " the plug-in saved, " + std::to_string(learnt.Keys().size()) +
                         (learnt.Keys().size() == 1 ? " key" : " keys") + " of its own");
}

}  // namespace kelvane::validate
