// Damaged blocks load without harm, whatever the plug-in's class: blocks
// built on the keys it saves, and blocks of random bytes, each alone and
// after blocks it saved; after each the instance saves, steps, shows a
// visual, takes keys and saves again, and the world stays sound. Loading
// them leaks nothing, in any build: the heap in use is read around more
// loads of each crafted one and of a block the plug-in saved.
#include "kelvane/validate/Check.h"
#include "kelvane/validate/Harness.h"
#include "kelvane/validate/HeapInUse.h"
#include "kelvane/validate/Learnt.h"
#include "kelvane/validate/ScenarioBlocks.h"

namespace kelvane::validate {

namespace {

constexpr std::uint64_t SALT = 9;
constexpr std::size_t MOST_FIRST_BLOCKS = 3;  // saved blocks a damaged one follows
constexpr int LEAK_LOADS = 8;                 // loads of a crafted block in a measured half
// A load that keeps one small block grows the heap by 24 bytes or more; as
// the leaks check allows a cycle, a sound plug-in stays far below this.
constexpr long long GROWTH_PER_LOAD = 8;  // bytes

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

        std::vector<int> pressed;
        for (int i = 0; i < 5; ++i) pressed.push_back(learnt.AnyKey(keys));
        Harness h(*c.plugin.Callbacks());
        if (std::string broken = LoadAndRun(c, h, seed, lines, where, pressed); !broken.empty()) return broken;
    }
    return {};
}

// The block loaded into a fresh instance, saved and stepped, `times` over.
void LoadTimes(const Context& c, const Lines& block, int times) {
    for (int i = 0; i < times; ++i) {
        Harness h(*c.plugin.Callbacks());
        HostedVessel* v = h.Add("Kite");
        if (!v) continue;
        h.Load(*v, block);
        h.Save(*v);
        h.Step(0.1);
    }
}

// Empty when loads of the damaged block leave the heap in use as loads of a
// block the plug-in saved leave it. Growth in both measured halves is a leak,
// a cache filling once is not; when the saved block's loads grow it too, every
// instance leaks, which is the leaks check's to find.
std::string LeakOfLoads(const Context& c, const Lines& saved, const HostileBlock& b) {
    LoadTimes(c, b.lines, 1);
    LoadTimes(c, saved, 1);
    const long long most = GROWTH_PER_LOAD * LEAK_LOADS;
    long long damaged[2] = {}, sound[2] = {};
    // The second half only confirms what the first one found.
    for (int half = 0; half < 2; ++half) {
        const long long start = HeapInUse();
        LoadTimes(c, b.lines, LEAK_LOADS);
        const long long middle = HeapInUse();
        LoadTimes(c, saved, LEAK_LOADS);
        damaged[half] = middle - start;
        sound[half] = HeapInUse() - middle;
        if (damaged[half] <= most || sound[half] > most) return {};
    }
    return "loading " + b.what + " leaks: " + std::to_string(LEAK_LOADS) + " loads grew the heap in use by " +
           std::to_string(damaged[0]) + " bytes, then by " + std::to_string(damaged[1]) + ", as many of a block it "
           "saved by " + std::to_string(sound[0]) + " and " + std::to_string(sound[1]);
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
    const Lines saved = learnt.Blocks().empty() ? Lines{} : learnt.Blocks().front();
    for (const HostileBlock& b : crafted) {
        c.At(c.seed, ("loads of " + b.what + " with the heap in use measured").c_str());
        if (std::string leak = LeakOfLoads(c, saved, b); !leak.empty()) {
            const std::string path = c.WriteLines(c.seed, "block", b.lines);
            return Outcome::Fail(leak + " (the block is in " + path + ")", c.seed);
        }
    }
    return Outcome::Pass(std::to_string(crafted.size()) + " crafted and " + std::to_string(random) +
                         " random blocks on " + std::to_string(learnt.Keys().size()) +
                         (learnt.Keys().size() == 1 ? " key" : " keys") +
                         " the plug-in saves, each alone and after blocks it saved; each crafted one loaded " +
                         std::to_string(LEAK_LOADS + 1) + " times more, growing the heap in use no more "
                         "than a block it saved");
}

}  // namespace kelvane::validate
