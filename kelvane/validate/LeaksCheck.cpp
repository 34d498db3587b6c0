// Instances that come and go leave the heap as they found it, in any build:
// the heap in use in this child process is read before and after many
// cycles of create, load (twice), run, save and destroy.
#include "kelvane/validate/Check.h"
#include "kelvane/validate/Harness.h"
#include "kelvane/validate/HeapInUse.h"
#include "kelvane/validate/Learnt.h"

#include <algorithm>

namespace kelvane::validate {

namespace {

constexpr std::uint64_t SALT = 10;
// A cycle leaking one small block grows the heap by 16 bytes or more; what a
// sound plug-in and the host's caches settle to stays far below this.
constexpr long long GROWTH_PER_CYCLE = 8;  // bytes

void Cycle(const Context& c, const Learnt& learnt, Random& r) {
    Harness h(*c.plugin.Callbacks());
    HostedVessel* v = h.Add("Kite");
    if (!v) return;
    // Loaded twice: a load that forgets what the one before it kept leaks too.
    h.Load(*v, learnt.Varied(r));
    h.Load(*v, learnt.Varied(r));
    h.ShowVisual(*v);
    for (int i = 0; i < 4; ++i) {
        if (r.Chance(0.5)) h.Press(*v, {learnt.AnyKey(r)});
        h.Step(0.1);
        h.Frame();
    }
    h.Save(*v);
    h.HideVisual(*v);
}  // every instance goes with the harness

}  // namespace

Outcome CheckLeaks(const Context& c) {
    const Learnt learnt = Learnt::From(*c.plugin.Callbacks(), c.seed);
    Random r(c.seed, SALT);
    // Cycles are cheap: a quick run keeps enough of them for the growth to stand out.
    const int cycles = std::max(1000, c.Count(2000));
    c.At(c.seed, "cycles of create, load, run, save and destroy before the heap is measured");
    for (int i = 0; i < cycles / 4 + 10; ++i) Cycle(c, learnt, r);
    const long long start = HeapInUse();
    c.At(c.seed, "the first measured cycles of create, load, run, save and destroy");
    for (int i = 0; i < cycles; ++i) Cycle(c, learnt, r);
    const long long middle = HeapInUse();
    c.At(c.seed, "the second measured cycles of create, load, run, save and destroy");
    for (int i = 0; i < cycles; ++i) Cycle(c, learnt, r);
    const long long end = HeapInUse();
    // Growth in both halves: a cache filling once is no leak.
    const long long first = middle - start, second = end - middle, most = GROWTH_PER_CYCLE * cycles;
    const std::string figures = std::to_string(first) + " bytes over " + std::to_string(cycles) +
                                " cycles of create, load twice, run, save and destroy, then by " + std::to_string(second) +
                                " over as many again";
    if (first > most && second > most)
        return Outcome::Fail("the heap in use grew by " + figures + ": about " +
                                 std::to_string((first + second) / (2 * cycles)) + " bytes a cycle",
                             c.seed);
    return Outcome::Pass("the heap in use changed by " + figures);
}

}  // namespace kelvane::validate
