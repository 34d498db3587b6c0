// Instances come and go by the thousand, several alive at once; none may
// see another's state, and a fresh one starts where the first one started.
#include "kelvane/validate/Check.h"
#include "kelvane/validate/Harness.h"
#include "kelvane/validate/Learnt.h"

#include <array>

namespace kelvane::validate {

namespace {

constexpr std::uint64_t SALT = 2;
// The removal loop brings the count below this before the next instance is added, so no more than
// 8 live at once.
constexpr std::size_t MOST_ALIVE = 8;

// Loads, keys, steps and a visual: what a host may do to one instance while
// the others wait. The clock stands still, so that the others' saved burn
// times do not move with it.
void Stir(Harness& h, HostedVessel& v, Random& r, const Learnt& learnt) {
    h.Load(v, learnt.Varied(r));
    if (r.Chance(0.5)) h.ShowVisual(v);
    if (r.Chance(0.3)) v.object->engineLevel[ENGINE_MAIN] = 1;
    const int steps = r.Int(1, 10);
    for (int i = 0; i < steps; ++i) {
        if (r.Chance(0.5)) h.Press(v, {learnt.AnyKey(r)});
        h.StepOne(v);
        // The callback is called directly, so only this instance is animated.
        if (v.object->animationCount > 0) h.plugin.animate(v.instance, h.world.simt);
    }
    // Drawn apart from the showing above, so an instance can wait with its visual still present.
    if (r.Chance(0.5)) h.HideVisual(v);
}

}  // namespace

// The first instance's save, taken before anything else is done to it, is the yardstick for every
// fresh one. Each round then adds an instance, compares its fresh save, stirs it, saves it twice,
// checks that the others still save what they did, and removes some at random; the first
// difference ends the check with a failure.
Outcome CheckLifecycle(const Context& c) {
    const Plugin& p = *c.plugin.Callbacks();
    Random r(c.seed, SALT);
    const Learnt learnt = Learnt::From(p, c.seed);
    c.At(c.seed, "kvcExit with a null instance");
    p.exit(nullptr);

    Harness h(p);
    c.At(c.seed, "kvcInit of the first instance");
    HostedVessel* first = h.Add("Fresh");
    if (!first) return Outcome::Fail("kvcInit returned null for the first instance", c.seed);
    const Lines freshLines = h.Save(*first);
    h.Remove(first);

    // An instance kept waiting: saved is what it gave right after its own stirring, and number
    // names it in messages.
    struct Alive {
        HostedVessel* vessel;
        Lines saved;
        int number;
    };
    std::vector<Alive> alive;
    std::size_t mostAlive = 0;
    const int total = c.Count(1000);
    for (int i = 0; i < total; ++i) {
        const std::string name = "Instance" + std::to_string(i);
        c.At(c.seed, ("kvcInit of instance " + std::to_string(i)).c_str());
        HostedVessel* v = h.Add(name);
        if (!v) return Outcome::Fail("kvcInit returned null for instance " + std::to_string(i), c.seed);
        // Only living instances are compared, since a pointer may be used again after its instance
        // is gone.
        for (const Alive& a : alive)
            if (a.vessel->instance == v->instance)
                return Outcome::Fail("kvcInit returned instance " + std::to_string(a.number) +
                                         "'s pointer again while it is alive",
                                     c.seed);

        c.At(c.seed, ("kvcSaveState of fresh instance " + std::to_string(i)).c_str());
        const Lines fresh = h.Save(*v);
        if (fresh != freshLines) {
            return Outcome::Fail("fresh instance " + std::to_string(i) +
                                     " saves other lines than the first fresh one, state carried over from other "
                                     "instances " +
                                     c.Mismatch(c.seed, freshLines, fresh, "fresh-"),
                                 c.seed);
        }

        c.At(c.seed, ("instance " + std::to_string(i) + " being loaded, keyed and stepped").c_str());
        Stir(h, *v, r, learnt);
        const Lines saved = h.Save(*v);
        c.At(c.seed, ("kvcSaveState of instance " + std::to_string(i) + " a second time").c_str());
        // Nothing is done between the two saves, so saving itself has to account for a difference.
        if (const Lines again = h.Save(*v); again != saved) {
            const std::string expected = c.WriteLines(c.seed, "resave-expected", saved);
            const std::string actual = c.WriteLines(c.seed, "resave-actual", again);
            return Outcome::Fail("instance " + std::to_string(i) + " saves other lines when saved again at once (" +
                                     FirstDifference(saved, again) + "): saving changes its state; expected lines in " +
                                     expected + ", actual in " + actual,
                                 c.seed);
        }
        alive.push_back({v, saved, i});
        mostAlive = std::max(mostAlive, alive.size());

        for (const Alive& a : alive) {
            // Its own lines were compared a moment ago.
            if (a.vessel == v) continue;
            c.At(c.seed, ("kvcSaveState of instance " + std::to_string(a.number)).c_str());
            // The others are compared every round, so a change shows in the round that caused it
            // and the message can name the instance being stirred.
            const Lines now = h.Save(*a.vessel);
            if (now != a.saved) {
                return Outcome::Fail("instance " + std::to_string(a.number) + "'s saved lines changed while instance " +
                                         std::to_string(i) + " was loaded, keyed and stepped " +
                                         c.Mismatch(c.seed, a.saved, now, "instance-"),
                                     c.seed);
            }
        }
        if (std::string broken = h.LookAtWorld(); !broken.empty())
            return Outcome::Fail("with instance " + std::to_string(i) + ": " + broken, c.seed);

        // At 8 alive one goes for certain; from 7 down to 2 another goes with a chance of 0.35,
        // and the last one stays, so the next round has a neighbour to disturb.
        while (alive.size() >= MOST_ALIVE || (alive.size() > 1 && r.Chance(0.35))) {
            const std::size_t k = r.Below(alive.size());
            c.At(c.seed, ("kvcExit of instance " + std::to_string(alive[k].number)).c_str());
            // Must precede the erase, which drops the entry holding the pointer.
            h.Remove(alive[k].vessel);
            alive.erase(alive.begin() + static_cast<std::ptrdiff_t>(k));
        }
    }
    c.At(c.seed, "kvcExit of the instances left");
    // Newest first, unlike the random order above.
    while (!alive.empty()) {
        h.Remove(alive.back().vessel);
        alive.pop_back();
    }
    c.At(c.seed, "kvcExit with a null instance after the others");
    p.exit(nullptr);
    return Outcome::Pass(std::to_string(total) + " instances, up to " + std::to_string(mostAlive) + " alive at once");
}

}  // namespace kelvane::validate
