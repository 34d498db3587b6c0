// Damaged blocks load without harm, whatever the plug-in's class: blocks
// built on the keys it saves, and blocks of random bytes, each alone and
// after blocks it saved; after each the instance saves, steps, shows a
// visual, takes keys and saves again, and the world stays sound.
#include "kelvane/validate/Check.h"
#include "kelvane/validate/Harness.h"
#include "kelvane/validate/Learnt.h"
#include "kelvane/validate/ScenarioBlocks.h"

namespace kelvane::validate {

namespace {

constexpr std::uint64_t SALT = 9;
constexpr std::size_t MOST_FIRST_BLOCKS = 3;  // saved blocks a damaged one follows

// Empty when the block did no harm.
std::string Try(const Context& c, const Learnt& learnt, std::uint64_t seed, const HostileBlock& b) {
    const std::vector<Lines>& saved = learnt.Blocks();
    const std::size_t firsts = std::min(saved.size(), MOST_FIRST_BLOCKS);
    Random keys(seed, SALT);
    for (std::size_t k = 0; k <= firsts; ++k) {
        // Alone, then after the first, the last and a middle block the plug-in saved.
        const Lines* before = k == 0 ? nullptr : &saved[(k - 1) * (saved.size() - 1) / std::max<std::size_t>(firsts - 1, 1)];
        Lines lines;
        if (before)
            for (const std::string& l : ModuleLines(*before)) lines.push_back(l);
        lines.insert(lines.end(), b.lines.begin(), b.lines.end());
        const std::string where = b.what + (before ? " after a block the plug-in saved" : "");

        Harness h(*c.plugin.Callbacks());
        HostedVessel* v = h.Add("Kite");
        if (!v) return "kvcInit returned null";
        c.At(seed, ("kvcLoadState of " + where).c_str());
        h.Load(*v, lines);
        c.At(seed, ("kvcSaveState after " + where).c_str());
        h.Save(*v);
        c.At(seed, ("steps, a visual and keys after " + where).c_str());
        h.ShowVisual(*v);
        v->object->engineLevel[ENGINE_MAIN] = 1;
        for (int i = 0; i < 4; ++i) {
            h.Step(0.5);
            h.Frame();
        }
        for (int i = 0; i < 5; ++i) {
            h.Press(*v, {learnt.AnyKey(keys)});
            h.Step(0.05);
            h.Frame();
        }
        h.HideVisual(*v);
        c.At(seed, ("kvcSaveState after running on " + where).c_str());
        h.Save(*v);
        if (std::string broken = h.LookAtWorld(); !broken.empty()) return where + ": " + broken;
    }
    return {};
}

}  // namespace

Outcome CheckHostileBlocks(const Context& c) {
    const Learnt learnt = Learnt::From(*c.plugin.Callbacks(), c.seed);
    const std::vector<HostileBlock> crafted = HostileBlocksFor(learnt);
    for (const HostileBlock& b : crafted)
        if (std::string problem = Try(c, learnt, c.seed, b); !problem.empty()) return Outcome::Fail(problem, c.seed);
    const int random = c.Count(300);
    for (int i = 0; i < random; ++i) {
        const std::uint64_t seed = c.seed + static_cast<std::uint64_t>(i);
        Random r(seed, SALT);
        const HostileBlock b = RandomBytesBlock(r, learnt.Keys());
        if (std::string problem = Try(c, learnt, seed, b); !problem.empty()) {
            const std::string path = c.WriteLines(seed, "block", b.lines);
            return Outcome::Fail(problem + " (the block is in " + path + ")", seed);
        }
    }
    return Outcome::Pass(std::to_string(crafted.size()) + " crafted and " + std::to_string(random) +
                         " random blocks on " + std::to_string(learnt.Keys().size()) +
                         (learnt.Keys().size() == 1 ? " key" : " keys") + " the plug-in saves, each alone and after blocks it saved");
}

}  // namespace kelvane::validate
