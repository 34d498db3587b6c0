#include "kelvane/timeline/ModuleWatch.h"

#include "kelvane/scenario/TextLines.h"
#include "kelvane/stack/Configurations.h"
#include "standin/NumberText.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string_view>
#include <utility>

namespace kelvane {

namespace {

// The status number is the index, so the order matters: InMotion relies on 2 and 3 being the
// moving states in both tables.
constexpr std::string_view DOOR_WORDS[] = {"closed", "open", "closing", "opening"};
constexpr std::string_view GEAR_WORDS[] = {"retracted", "extended", "retracting", "extending"};

std::string Degrees(const std::string& radians, int decimals) {
    double v = 0;
    if (!ParseNumber(radians, v)) return radians;
    char buf[48];
    // Adding 0.0 makes a negative zero positive. A small negative angle can still print as "-0.0":
    // -0.0005 rad is about -0.03 deg, and the next line drops its sign.
    std::snprintf(buf, sizeof buf, "%.*f", decimals, v * 180 / 3.141592653589793 + 0.0);
    return std::string(buf) == "-0.0" ? "0.0" : buf;
}

// A joint's move in degrees, to a tenth; one too small to show at a tenth
// (the stow's last step over a single-precision residue) reads as the joint
// settling where it already shows.
std::string Move(const std::string& from, const std::string& to) {
    const std::string a = Degrees(from, 1), b = Degrees(to, 1);
    return a == b ? "settles at " + b + " deg" : a + " -> " + b + " deg";
}

// " SH_P 0.0 -> 10.0 deg, EL_P ..." for each joint that moved between the two looks; empty for none.
std::string ArmMoves(const stack::StackLines& from, const stack::StackLines& to) {
    std::string moved;
    for (std::size_t i = 0; i < stack::JOINTS; ++i) {
        const std::string& a = from.joints[i];
        const std::string& b = to.joints[i];
        if (a == b) continue;
        moved += (moved.empty() ? " " : ", ") + std::string(stack::ARM_JOINTS[i].name) + " " + Move(a, b);
    }
    return moved;
}

std::string ArmMotionEnds(const stack::StackLines& from, const stack::StackLines& to) {
    const std::string moved = ArmMoves(from, to);
    return "arm motion ends:" + (moved.empty() ? " no joint moved" : moved);
}

// Seconds to the millisecond, in the fewest digits: "1", "0.25".
std::string Seconds(double s) { return standin::FormatDouble(std::round(s * 1000) / 1000); }

// The table must have four entries. Any other status, such as the -1 Compare uses for an
// unreadable one, shows the raw text instead.
std::string Word(const std::string_view* words, int status, const std::string& raw) {
    return status >= 0 && status < 4 ? std::string(words[status]) : "in state " + raw;
}

}  // namespace

MechanismSample ModuleWatch::Mechanisms() const {
    const auto flag = [](int f) { return f < 0 ? std::numeric_limits<double>::quiet_NaN() : f; };
    MechanismSample m;
    m.door = state_.doors.position;
    m.gear = state_.gear.position;
    for (std::size_t i = 0; i < stack::JOINTS; ++i) m.joints[i] = state_.joints[i] * stack::DEG_PER_RAD;
    m.grappled = flag(state_.grappled);
    m.released = flag(state_.released);
    return m;
}

void ModuleWatch::Baseline(const std::vector<std::string>& lines, int animations) {
    last_.Read(lines);
    state_ = stack::ReadStack(last_);
    animations_ = animations;
    armMoving_ = false;
}

void ModuleWatch::Compare(const std::vector<std::string>& lines, int animations, double t, const std::string& vessel,
                          Timeline& timeline) {
    stack::StackLines& now = now_;
    now.Read(lines);
    // Only lines the watch does not compare changed (the time since ignition, most often): nothing to see.
    if (animations == animations_ && now.SameAs(last_)) return;
    const stack::StackState was = state_;
    const stack::StackState is = stack::ReadStack(now);
    if (last_.config != now.config) {
        double when = t;
        std::string text = "configuration " + last_.config + " -> " + now.config;
        if (const stack::Configuration* c = stack::ConfigurationOf(is.config)) {
            text += " (" + std::string(c->name) + ")";
            if (c->boostersBurn && !std::isnan(is.sinceIgnition)) when = t - is.sinceIgnition;
            if (!c->milestone.empty()) timeline.Mark(when, std::string(c->milestone), vessel);
        }
        timeline.Add(when, vessel, text);
    }

    const int door0 = was.doors.status, door1 = is.doors.status;
    if (door0 != door1) {
        timeline.Add(t, vessel, "payload bay doors " + Word(DOOR_WORDS, door1, now.doors));
        if (stack::InMotion(door1)) timeline.Mark(t, "doors " + std::string(DOOR_WORDS[door1]), vessel);
    }
    if (was.gear.status != is.gear.status)
        timeline.Add(t, vessel, "landing gear " + Word(GEAR_WORDS, is.gear.status, now.gear));

    if ((was.grappled == 1) != (is.grappled == 1)) {
        timeline.Add(t, vessel, is.grappled == 1 ? "payload grappled" : "payload let go");
        if (is.grappled == 1) timeline.Mark(t, "payload grappled", vessel);
    }
    if (was.released != 1 && is.released == 1) {
        timeline.Add(t, vessel, "payload released");
        timeline.Mark(t, "payload release", vessel);
    }

    const int arm = (animations - animations_) - (is.MechanismAnimations() - was.MechanismAnimations());
    // Another class's animations are its own; the arm's motions while a key
    // is held are told with the hold.
    const bool told = !is.present || holds_.empty();
    if (arm > 0 && !armMoving_) {
        armMoving_ = true;
        armStart_ = last_;
        if (told) timeline.Add(t, vessel, is.present ? "arm motion starts" : "animation starts");
    } else if (arm < 0 && armMoving_) {
        armMoving_ = false;
        if (told) timeline.Add(t, vessel, is.present ? ArmMotionEnds(armStart_, now) : "animation ends");
    }
    // The look just read becomes the last; the last one's storage takes the next.
    std::swap(last_, now_);
    state_ = is;
    animations_ = animations;
    if (!holds_.empty()) TellHolds(t, false, vessel, timeline);
}

// A hold that starts while the arm moves takes that motion in: its line
// ends the story the motion's start began. (Another class's lines hold no
// arm: its hold keeps nothing of them.)
void ModuleWatch::HoldStarts(int hold, const std::vector<int>& keys, const std::string& key, double t) {
    holds_.push_back({hold, keys, key, t, std::numeric_limits<double>::quiet_NaN(), 0, armMoving_ ? armStart_ : last_});
}

bool ModuleWatch::RepeatTaken(const std::vector<int>& keys) {
    bool any = false;
    for (Hold& h : holds_) {
        const bool among = std::all_of(h.keys.begin(), h.keys.end(), [&](int k) {
            return std::find(keys.begin(), keys.end(), k) != keys.end();
        });
        if (!among || !std::isnan(h.letGo)) continue;
        ++h.repeats;
        any = true;
    }
    return any;
}

void ModuleWatch::HoldEnds(int hold, double t, const std::string& vessel, Timeline& timeline) {
    const auto h = std::find_if(holds_.begin(), holds_.end(), [&](const Hold& x) { return x.number == hold; });
    if (h == holds_.end()) return;
    h->letGo = t;
    TellHolds(t, false, vessel, timeline);
}

void ModuleWatch::RunEnds(double t, const std::string& vessel, Timeline& timeline) {
    TellHolds(t, true, vessel, timeline);
}

// "key 4 held 1 s: WR_P 0.0 -> 1.0 deg" for the stack's joints, once the
// arm is at rest; "key 4 held 1 s, 9 repeats taken" where no joint moved, and
// for another class as soon as it is let go (its animations may never end).
void ModuleWatch::TellHolds(double t, bool runEnds, const std::string& vessel, Timeline& timeline) {
    if (armMoving_ && state_.present && !runEnds) return;
    for (auto h = holds_.begin(); h != holds_.end();) {
        const bool held = std::isnan(h->letGo);
        if (held && !runEnds) {
            ++h;
            continue;
        }
        const std::string moved = state_.present ? ArmMoves(h->from, last_) : std::string();
        timeline.Add(t, vessel,
                     "key " + h->key + " held " + Seconds((held ? t : h->letGo) - h->since) + " s" +
                         (held ? " until the run ended" : "") +
                         (moved.empty() ? ", " + Count(h->repeats, "repeat taken", "repeats taken") : ":" + moved));
        h = holds_.erase(h);
    }
}

}  // namespace kelvane
