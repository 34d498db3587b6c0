// Damaged blocks of the stack's own keys load without harm: after each, in
// every configuration, the instance saves, steps, shows a visual, takes keys
// and saves again, and the world stays sound. A key given twice takes its
// later value.
#include "kelvane/stack/Configurations.h"
#include "kelvane/validate/Check.h"
#include "kelvane/validate/Harness.h"
#include "kelvane/validate/ScenarioBlocks.h"

namespace kelvane::validate {

namespace {

constexpr std::uint64_t SALT = 5;
// Tank separation, the doors, the grapple, a joint and the EVA: each reads state a damaged block set.
const std::vector<int> PRESSED = {keys::KEY_J, keys::KEY_K, keys::KEY_G, keys::KEY_1, keys::KEY_E};

// Empty when the block did no harm.
std::string Try(const Context& c, std::uint64_t seed, const HostileBlock& b) {
    // The block alone, then after each configuration's line.
    std::vector<std::string> firsts = {""};
    for (const stack::Configuration& config : stack::CONFIGURATIONS)
        firsts.push_back(std::string(stack::key::CONFIGURATION) + " " + std::to_string(config.number));
    for (const std::string& first : firsts) {
        Lines lines;
        if (!first.empty()) lines.push_back(first);
        lines.insert(lines.end(), b.lines.begin(), b.lines.end());
        const std::string where = b.what + (first.empty() ? "" : " after " + first);

        Harness h(*c.plugin.Callbacks());
        if (std::string broken = LoadAndRun(c, h, seed, lines, where, PRESSED); !broken.empty()) return broken;

        if (!b.savesAs.empty() && first.empty()) {
            c.At(seed, ("kvcLoadState of the later half of " + where).c_str());
            HostedVessel* once = h.Add("Kite");
            HostedVessel* twice = h.Add("Kite");
            if (!once || !twice) return "kvcInit returned null";
            h.Load(*once, b.savesAs);
            h.Load(*twice, b.lines);
            const Lines expected = ModuleLines(h.Save(*once)), actual = ModuleLines(h.Save(*twice));
            if (expected != actual)
                return where + ": a key given twice does not take its later value " + c.Mismatch(seed, expected, actual);
        }
    }
    return {};
}

}  // namespace

Outcome CheckStackBlocks(const Context& c) {
    const std::vector<HostileBlock> crafted = CraftedHostileBlocks();
    for (const HostileBlock& b : crafted)
        if (std::string problem = Try(c, c.seed, b); !problem.empty()) return Outcome::Fail(problem, c.seed);
    const int random = c.Count(300);
    for (int i = 0; i < random; ++i) {
        const std::uint64_t seed = c.seed + static_cast<std::uint64_t>(i);
        Random r(seed, SALT);
        const HostileBlock b = RandomBytesBlock(r);
        if (std::string problem = Try(c, seed, b); !problem.empty()) {
            const std::string path = c.WriteLines(seed, "block", b.lines);
            return Outcome::Fail(problem + " (the block is in " + path + ")", seed);
        }
    }
    return Outcome::Pass(std::to_string(crafted.size()) + " crafted and " + std::to_string(random) +
                         " random blocks, each alone and after every configuration");
}

}  // namespace kelvane::validate
