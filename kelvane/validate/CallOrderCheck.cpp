// Seeded random sequences of callbacks with random arguments, the way no
// scripted test would order them: steps before any load, frames with and
// without a visual, visuals made and dropped twice, storms of key states,
// saves and loads at any point, instances replaced. After every call the
// world must look sound, and at the end every instance still saves a state
// that loads back to the same lines.
#include "kelvane/validate/Check.h"
#include "kelvane/validate/Harness.h"
#include "kelvane/validate/Learnt.h"

#include <array>

namespace kelvane::validate {

namespace {

constexpr std::uint64_t SALT = 3;
// Replace adds only while there are fewer than this; Run starts with one to three.
constexpr std::size_t MOST_SHUTTLES = 4;
constexpr std::array<int, 4> MODIFIERS = {keys::KEY_LSHIFT, keys::KEY_RSHIFT, keys::KEY_LCONTROL,
                                          keys::KEY_RCONTROL};
// Drawn evenly, so 0.01 comes up three times in eleven. A step of 0 leaves the clock where it was,
// and 130 jumps far ahead in one call.
constexpr std::array<double, 11> STEPS = {0.01, 0.01, 0.01, 0.02, 0.001, 0.1, 0.5, 1, 0, 10, 130};
// Names are handed out in turn. After the sixth the running number is appended: number 6 becomes
// "Kite6", number 7 "Wren7".
const std::vector<std::string> NAMES = {"Kite", "Wren", "Heron", "Swift", "Tern", "Lark"};

class Sequence {
public:
    Sequence(const Context& c, const Learnt& learnt, int number, std::uint64_t seed)
        : c_(c), learnt_(learnt), number_(number), seed_(seed), r_(seed, SALT), h_(*c.plugin.Callbacks()) {}

    /// Empty when every call went well; otherwise what went wrong.
    std::string Run();

private:
    const Plugin& P() const { return h_.plugin; }
    // A crash report names the sequence, the call and what it was.
    void At(const std::string& what) {
        // Set before the call is made: a crash inside it is then already labelled, and Run quotes
        // the same text when a check fails afterwards.
        last_ = what;
        c_.At(seed_, ("sequence " + std::to_string(number_) + ", call " + std::to_string(call_) + ": " + what).c_str());
    }
    // Needs at least one instance. Run adds one before its first call, and Replace removes one
    // only while another remains.
    HostedVessel& AnyShuttle() { return *h_.Vessels()[r_.Below(h_.Vessels().size())]; }
    std::string AddShuttle();
    std::string Step();
    std::string Frame();
    void Visual();
    std::string KeyStorm();
    void Save();
    void Load();
    std::string Replace();
    std::string Usable(HostedVessel& v);

    const Context& c_;
    const Learnt& learnt_;
    const int number_;
    const std::uint64_t seed_;
    int call_ = 0;
    // Every choice of the sequence comes from this one stream, so adding, dropping or reordering a
    // draw changes all that follows for a given seed.
    Random r_;
    Harness h_;
    // Blocks kept by Save for Load to draw from. They outlive the instance that wrote them and may
    // be loaded into another.
    std::vector<Lines> saved_;
    std::string last_;
    // Counts additions and does not fall on removal, so a replacement gets a new name.
    int added_ = 0;
};

std::string Sequence::AddShuttle() {
    VESSELSTATUS vs{};
    // Half start with flags 1 and zero velocity, the rest anywhere in a cube with up to 8e3 of
    // velocity on each axis.
    if (r_.Chance(0.5)) {
        vs.pos = {6371000.0 + r_.Real(0, 10), r_.Real(-1e5, 1e5), r_.Real(-1e5, 1e5)};
        vs.flags = 1;
    } else {
        vs.pos = {r_.Real(-7e6, 7e6), r_.Real(-7e6, 7e6), r_.Real(-7e6, 7e6)};
        vs.vel = {r_.Real(-8e3, 8e3), r_.Real(-8e3, 8e3), r_.Real(-8e3, 8e3)};
    }
    vs.orient = {r_.Real(-3.14, 3.14), r_.Real(-3.14, 3.14), r_.Real(-3.14, 3.14)};
    const int number = added_++;
    const std::string name = NAMES[static_cast<std::size_t>(number) % NAMES.size()] +
                             (number >= static_cast<int>(NAMES.size()) ? std::to_string(number) : "");
    At("kvcInit of " + name);
    HostedVessel* v = h_.Add(name, vs);
    if (!v) return "kvcInit returned null for " + name;
    // Some instances run without ever being loaded.
    if (r_.Chance(0.7)) {
        At("kvcLoadState of " + name);
        h_.Load(*v, learnt_.Varied(r_));
    }
    return {};
}

// Each call is looked at on its own, so that a failure names the call that caused it.
std::string Sequence::Step() {
    if (r_.Chance(0.3)) {
        KvObject& o = *AnyShuttle().object;
        // A comparison with 0.95 comes out differently for 0.95 and 0.9501, so both sides of such
        // a limit are met.
        static constexpr double LEVELS[] = {0, 0.5, 0.95, 0.9501, 1};
        o.engineLevel[ENGINE_MAIN] = LEVELS[r_.Below(std::size(LEVELS))];
        o.atmPressure = r_.Chance(0.5) ? 101325.0 : r_.Real(0, 120000);
        if (r_.Chance(0.3)) o.fuelMass = r_.Chance(0.5) ? 0.0 : r_.Real(0, o.maxFuelMass);
    }
    const double dt = STEPS[r_.Below(STEPS.size())];
    h_.world.simdt = dt;
    // The clock moves once, before the loop, so that all instances are stepped at the same time
    // with the same dt.
    h_.world.simt += dt;
    for (std::size_t i = 0; i < h_.Vessels().size(); ++i) {
        HostedVessel& v = *h_.Vessels()[i];
        At("kvcTimestep of " + v.Name() + " (step of " + standin::FormatDouble(dt) + " s)");
        h_.StepOne(v);
        if (std::string broken = h_.LookAtWorld(); !broken.empty()) return broken;
    }
    // One step in five has no frame after it, so steps may also follow each other without an
    // animation call.
    return r_.Chance(0.8) ? Frame() : std::string();
}

std::string Sequence::Frame() {
    for (std::size_t i = 0; i < h_.Vessels().size(); ++i) {
        HostedVessel& v = *h_.Vessels()[i];
        if (v.object->animationCount <= 0) continue;
        At("kvcAnimate of " + v.Name() + (v.visual ? " with a visual" : " without a visual"));
        P().animate(v.instance, h_.world.simt);
        if (std::string broken = h_.LookAtWorld(); !broken.empty()) return broken;
    }
    return {};
}

void Sequence::Visual() {
    HostedVessel& v = AnyShuttle();
    // Three first counts in five are 1; the others are 0 or -1.
    static constexpr int FIRST_COUNTS[] = {1, 1, 1, 0, -1};
    if (!v.visual) {
        At("kvcVisualCreated of " + v.Name());
        h_.ShowVisual(v, FIRST_COUNTS[r_.Below(std::size(FIRST_COUNTS))]);
        return;
    }
    switch (r_.Below(4)) {
        case 0:  // another reference to the same visual
            At("kvcVisualCreated of " + v.Name() + " with a count above 1");
            // Goes to the module directly instead of through ShowVisual, because the visual exists
            // already and only the count is new.
            P().visualCreated(v.instance, v.visual, r_.Int(2, 3));
            break;
        case 1: {  // destroyed, then told again about the same, dead handle
            // Copied before HideVisual, as the second call needs the old handle whatever v.visual
            // holds by then.
            VISUALHANDLE dead = v.visual;
            At("kvcVisualDestroyed of " + v.Name());
            h_.HideVisual(v, r_.Int(0, 2));
            At("kvcVisualDestroyed of " + v.Name() + " a second time");
            P().visualDestroyed(v.instance, dead, 1);
            break;
        }
        case 2:  // destroyed and created again at once
            At("kvcVisualDestroyed of " + v.Name() + " before a new visual");
            h_.HideVisual(v);
            At("kvcVisualCreated of " + v.Name() + " after a destroyed one");
            h_.ShowVisual(v);
            break;
        default:
            At("kvcVisualDestroyed of " + v.Name());
            h_.HideVisual(v);
            break;
    }
}

std::string Sequence::KeyStorm() {
    HostedVessel& v = AnyShuttle();
    // The switch stays as it is set until a later storm flips it again, so whole stretches of a
    // sequence run with delayed keys refused.
    if (r_.Chance(0.1)) h_.world.refuseDelayedKeys = !h_.world.refuseDelayedKeys;
    const int events = r_.Int(1, 40);
    for (int e = 0; e < events; ++e) {
        std::array<unsigned char, 256> keys{};
        // Of ten modes, five hold one key, two hold two to four (fewer if the same key is drawn
        // twice), one is noise with about half the keys down, one is all or nothing, and one sets
        // only low bits.
        const auto mode = r_.Below(10);
        if (mode < 5) {
            keys[static_cast<std::size_t>(learnt_.AnyKey(r_))] = 0x80;
        } else if (mode < 7) {
            for (int k = r_.Int(2, 4); k > 0; --k)
                keys[static_cast<std::size_t>(learnt_.AnyKey(r_))] = 0x80;
        } else if (mode == 7) {
            for (auto& b : keys) b = static_cast<unsigned char>(r_.Below(256));
        } else if (mode == 8) {
            keys.fill(r_.Chance(0.5) ? 0xFF : 0x00);
        } else {
            for (auto& b : keys) b = static_cast<unsigned char>(r_.Below(128));  // bit 7 clear: nothing down
        }
        // Only the deliberate modes get modifiers, each with a chance of 0.15, so about half of
        // those events (0.85^4 = 0.52) have none added.
        if (mode < 7)
            for (int m : MODIFIERS)
                if (r_.Chance(0.15)) keys[static_cast<std::size_t>(m)] = 0x80;
        // About half of the keys that are down are also pressed in the world, so the array given
        // to the module and the world's own key state may disagree.
        for (std::size_t k = 0; k < keys.size(); ++k)
            if ((keys[k] & 0x80) && r_.Chance(0.5)) h_.world.PressKey(static_cast<int>(k));
        At("kvcConsumeKey of " + v.Name() + " (key storm, event " + std::to_string(e) + ")");
        const int answer = h_.Keys(v, keys.data());
        if (answer != 0 && answer != 1) return "kvcConsumeKey returned " + std::to_string(answer) + ", not 0 or 1";
        if (std::string broken = h_.LookAtWorld(); !broken.empty()) return broken;
        // Time may pass between two key events of a storm. Step leaves the list of instances
        // alone, so v stays valid.
        if (r_.Chance(0.2))
            if (std::string broken = Step(); !broken.empty()) return broken;
    }
    return {};
}

void Sequence::Save() {
    HostedVessel& v = AnyShuttle();
    At("kvcSaveState of " + v.Name());
    saved_.push_back(h_.Save(v));
}

void Sequence::Load() {
    HostedVessel& v = AnyShuttle();
    // With nothing saved yet the block is always a varied one; otherwise half the loads reuse a
    // saved block.
    const Lines block = !saved_.empty() && r_.Chance(0.5) ? saved_[r_.Below(saved_.size())]
                                                          : learnt_.Varied(r_);
    At("kvcLoadState of " + v.Name() + " while it runs");
    h_.Load(v, block);
}

std::string Sequence::Replace() {
    if (h_.Vessels().size() > 1 && r_.Chance(0.5)) {
        HostedVessel& v = AnyShuttle();
        At("kvcExit of " + v.Name());
        h_.Remove(&v);
    }
    // Runs whether or not one was removed: with one to three instances left the number grows, and
    // with four and no removal nothing happens.
    if (h_.Vessels().size() < MOST_SHUTTLES) return AddShuttle();
    return {};
}

// The instance still answers: it saves, and what it saves loads into a fresh
// instance (on a clock at 0, as a loaded scenario's starts) and saves the same.
std::string Sequence::Usable(HostedVessel& v) {
    At("kvcSaveState of " + v.Name() + " at the end");
    const Lines saved = h_.Save(v);
    const double now = h_.world.simt;
    // The old time is put back after the comparison, since the closing step must continue on the
    // sequence's own clock.
    h_.world.simt = 0;
    At("kvcInit of a fresh instance for " + v.Name() + "'s saved lines");
    HostedVessel* fresh = h_.Add(v.Name() + "-Reload");
    if (!fresh) return "kvcInit returned null";
    At("kvcLoadState of " + v.Name() + "'s saved lines into a fresh instance");
    h_.Load(*fresh, saved);
    const Lines again = h_.Save(*fresh);
    h_.Remove(fresh);
    h_.world.simt = now;
    // Only what ModuleLines keeps of each block is compared, and the fresh instance's lines were
    // taken before it was removed.
    if (ModuleLines(saved) != ModuleLines(again))
        return "after the sequence, " + v.Name() + "'s saved lines load back as other lines " +
               c_.Mismatch(seed_, ModuleLines(saved), ModuleLines(again));
    At("kvcTimestep of " + v.Name() + " after the sequence");
    h_.Step(0.01);
    return h_.LookAtWorld();
}

std::string Sequence::Run() {
    for (int n = r_.Int(1, 3); n > 0; --n)
        if (std::string e = AddShuttle(); !e.empty()) return "sequence " + std::to_string(number_) + ": " + e;
    const int calls = r_.Int(40, 300);
    for (int op = 0; op < calls; ++op) {
        call_ = op;
        // The limits are cumulative percentages: Step takes 35 in 100, Frame 10, Visual 12,
        // KeyStorm 18. A pick of 92 is past Load's 90 and below 93, so it sets the class caps.
        const auto pick = r_.Below(100);
        std::string problem;
        if (pick < 35) problem = Step();
        else if (pick < 45) problem = Frame();
        else if (pick < 57) Visual();
        else if (pick < 75) problem = KeyStorm();
        else if (pick < 84) Save();
        else if (pick < 90) Load();
        else if (pick < 93) {
            HostedVessel& v = AnyShuttle();
            At("kvcSetClassCaps of " + v.Name());
            P().setClassCaps(v.instance, nullptr);
        } else if (pick < 96) problem = Replace();
        else h_.world.focus = AnyShuttle().object;
        // Visual, Save, Load and the two inline cases return no verdict, so the world is examined
        // here after them. An earlier problem is kept, not overwritten.
        if (problem.empty()) problem = h_.LookAtWorld();
        if (!problem.empty()) return "sequence " + std::to_string(number_) + ", call " + std::to_string(op) + " (" + last_ + "): " + problem;
    }
    // Usable adds an instance to this list and removes it again, so the loop goes by index and
    // reads the size anew; an iterator might not survive that.
    for (std::size_t i = 0; i < h_.Vessels().size(); ++i) {
        HostedVessel& v = *h_.Vessels()[i];
        if (v.Name().find("-Reload") != std::string::npos) continue;
        if (std::string e = Usable(v); !e.empty()) return "sequence " + std::to_string(number_) + ": " + e;
    }
    return {};
}

}  // namespace

Outcome CheckCallOrder(const Context& c) {
    const Learnt learnt = Learnt::From(*c.plugin.Callbacks(), c.seed);
    const int total = c.Count(1000);
    for (int i = 0; i < total; ++i) {
        // With a base seed of 100, sequence 7 runs on 107. A failure carries that seed and ends
        // the check at once.
        const std::uint64_t seed = c.seed + static_cast<std::uint64_t>(i);
        // Built anew each time, so no instance, clock or saved block passes from one sequence to
        // the next; only learnt is shared.
        Sequence s(c, learnt, i, seed);
        if (std::string problem = s.Run(); !problem.empty()) return Outcome::Fail(problem, seed);
    }
    return Outcome::Pass(std::to_string(total) + " sequences");
}

}  // namespace kelvane::validate
