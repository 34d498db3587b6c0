// The stack's states load back whole in each of its configurations: random
// valid blocks of its own keys are saved, loaded into a fresh instance and
// saved again, and the module's lines are the same bytes.
#include "kelvane/stack/Configurations.h"
#include "kelvane/validate/Check.h"
#include "kelvane/validate/Harness.h"
#include "kelvane/validate/ScenarioBlocks.h"

#include <iterator>

namespace kelvane::validate {

namespace {
constexpr std::uint64_t SALT = 4;
}

Outcome CheckConfigurations(const Context& c) {
    const int total = c.Count(1000);
    for (int i = 0; i < total; ++i) {
        // The seed alone decides the configuration, so that it replays alone.
        const std::uint64_t seed = c.seed + static_cast<std::uint64_t>(i);
        const int config = stack::CONFIGURATIONS[seed % std::size(stack::CONFIGURATIONS)].number;
        Random r(seed, SALT);
        const Lines block = RandomValidBlock(r, config);

        Harness h(*c.plugin.Callbacks());
        c.At(seed, "kvcLoadState of a random state");
        HostedVessel* first = h.Add("Kite");
        if (!first) return Outcome::Fail("kvcInit returned null", seed);
        h.Load(*first, block);
        c.At(seed, "kvcSaveState of a random state");
        const Lines saved = h.Save(*first);
        c.At(seed, "kvcLoadState of saved lines into a fresh instance");
        HostedVessel* second = h.Add("Kite");
        if (!second) return Outcome::Fail("kvcInit returned null", seed);
        h.Load(*second, saved);
        c.At(seed, "kvcSaveState of the reloaded state");
        const Lines again = h.Save(*second);

        const Lines expected = ModuleLines(saved), actual = ModuleLines(again);
        if (expected != actual) {
            const std::string loaded = c.WriteLines(seed, "loaded", block);
            return Outcome::Fail("a state of configuration " + std::to_string(config) + " saves other lines once reloaded " +
                                     c.Mismatch(seed, expected, actual) + ", the block first loaded in " + loaded,
                                 seed);
        }
        if (expected.empty()) return Outcome::Fail("the module saves no line of its own", seed);
    }
    return Outcome::Pass(std::to_string(total) + " random states, configurations " +
                         std::to_string(stack::CONFIGURATIONS[0].number) + " to " +
                         std::to_string(std::end(stack::CONFIGURATIONS)[-1].number));
}

}  // namespace kelvane::validate
