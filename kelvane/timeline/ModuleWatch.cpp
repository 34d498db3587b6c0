/*
 * Tells the timeline what changed in a vessel between two looks at its saved lines. Baseline
 * stores the first look and must come before Compare, which reads the next lines into now_,
 * reports the differences and swaps them into last_. Configuration, doors, gear and payload are
 * read from the lines themselves; arm motion is inferred from the animation count, less what doors
 * and gear account for. Mechanisms turns the last look into numbers for telemetry.
 */
#include "kelvane/timeline/ModuleWatch.h"

#include "kelvane/scenario/TextLines.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <limits>
#include <string_view>
#include <utility>

namespace kelvane {

namespace {

struct Described {
    int value;
    std::string_view text;
    std::string_view mark;  ///< the plot's label, empty for none
};

// A value missing from this table is still reported, by its bare number and without a mark.
constexpr Described CONFIGURATIONS[] = {
    {0, "on the pad", ""},
    {1, "boosters burning", "ignition"},
    {2, "shuttle with tank", "SRB separation"},
    {3, "shuttle alone", "tank separation"},
};
// The status number is the index, so the order matters: InMotion relies on 2 and 3 being the
// moving states in both tables.
constexpr std::string_view DOOR_WORDS[] = {"closed", "open", "closing", "opening"};
constexpr std::string_view GEAR_WORDS[] = {"retracted", "extended", "retracting", "extending"};

// The keys WatchedLines keeps besides the arm's joints.
struct WatchedKey {
    std::string_view key;
    std::string WatchedLines::*value;
};
// Slot and Read work from this table, but SameAs names its fields one by one: a key added here
// whose change should be noticed must be added there too.
constexpr WatchedKey WATCHED_KEYS[] = {
    {"CONFIGURATION", &WatchedLines::config}, {"SRB_IGNITION_TIME", &WatchedLines::ignition},
    {"CARGODOOR", &WatchedLines::door},       {"GEAR", &WatchedLines::gear},
    {"SAT_GRAPPLED", &WatchedLines::grappled}, {"SAT_JETTISONED", &WatchedLines::released},
};

struct ArmJoint {
    std::string_view key;
    std::string_view name;
};
// A joint's index here is also its index in WatchedLines::joints and in the telemetry sample.
constexpr ArmJoint ARM_JOINTS[MechanismSample::JOINTS] = {{"ARM_SH_P", "SH_P"}, {"ARM_SH_Y", "SH_Y"}, {"ARM_EL_P", "EL_P"},
                                   {"ARM_WR_P", "WR_P"}, {"ARM_WR_Y", "WR_Y"}, {"ARM_WR_R", "WR_R"}};

// The first word of the text as a whole number, read in place.
int Whole(const std::string& text, int fallback) {
    const auto blank = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
    const char* first = text.data();
    const char* const end = first + text.size();
    while (first != end && blank(*first)) ++first;
    const char* last = first;
    while (last != end && !blank(*last)) ++last;
    int v = fallback;
    const auto res = std::from_chars(first, last, v);
    // The whole first word must be the number: "2 0.35" gives 2, while "2x" or an empty text gives
    // the fallback.
    return first != last && res.ec == std::errc() && res.ptr == last ? v : fallback;
}

bool InMotion(int status) { return status == 2 || status == 3; }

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

// " SH_P 0.0 -> 10.0 deg, EL_P ..." for each joint that moved between the two looks.
std::string ArmMoves(const WatchedLines& from, const WatchedLines& to) {
    std::string moved;
    for (int i = 0; i < MechanismSample::JOINTS; ++i) {
        const std::string& a = from.joints[i];
        const std::string& b = to.joints[i];
        // Compared as text, so a change too small to show in degrees is still listed, as settling.
        if (a == b) continue;
        moved += (moved.empty() ? " " : ", ") + std::string(ARM_JOINTS[i].name) + " " + Move(a, b);
    }
    return moved.empty() ? " no joint moved" : moved;
}

// The table must have four entries. Any other status, such as the -1 Compare uses for an
// unreadable one, shows the raw text instead.
std::string Word(const std::string_view* words, int status, const std::string& raw) {
    return status >= 0 && status < 4 ? std::string(words[status]) : "in state " + raw;
}

}  // namespace

void StateLines::Read(const std::vector<std::string>& lines) {
    items.clear();
    for (const std::string& l : lines) {
        // Only the first blank divides: "GEAR 2 0.4" becomes the key GEAR with the value "2 0.4".
        const std::size_t blank = l.find(' ');
        if (blank == std::string::npos) {
            items.emplace_back(l, std::string());
        } else {
            items.emplace_back(l.substr(0, blank), l.substr(blank + 1));
        }
    }
}

// Searched from the back, so the last of several lines with one key wins. A key not found gives
// the same empty string as a key without a value. A reference to a found value lasts only until
// the next Read.
const std::string& StateLines::Get(std::string_view key) const {
    static const std::string none;
    for (auto it = items.rbegin(); it != items.rend(); ++it)
        if (it->first == key) return it->second;
    return none;
}

// Where a line with the key keeps its value; null for a key not watched.
std::string* WatchedLines::Slot(std::string_view key) {
    for (const WatchedKey& w : WATCHED_KEYS)
        if (key == w.key) return &(this->*w.value);
    for (int i = 0; i < MechanismSample::JOINTS; ++i)
        if (key == ARM_JOINTS[i].key) return &joints[i];
    return nullptr;
}

void WatchedLines::Read(const std::vector<std::string>& lines) {
    // Emptied first, because the object may hold an older look: a key absent from these lines must
    // read as empty, not as its former value.
    for (const WatchedKey& w : WATCHED_KEYS) (this->*w.value).clear();
    for (std::string& j : joints) j.clear();
    for (const std::string& l : lines) {
        // "KEY value": the key up to the first blank; a line without one is all key.
        const std::size_t blank = l.find(' ');
        std::string* value = Slot(std::string_view(l).substr(0, blank));
        if (!value) continue;
        if (blank == std::string::npos)
            value->clear();
        else
            value->assign(l, blank + 1);
    }
}

// The ignition time is left out, as Compare needs it only when the configuration turns to 1.
bool WatchedLines::SameAs(const WatchedLines& o) const {
    return config == o.config && door == o.door && gear == o.gear && grappled == o.grappled &&
           released == o.released && std::equal(std::begin(joints), std::end(joints), std::begin(o.joints));
}

MechanismSample ModuleWatch::Mechanisms() const {
    // NaN marks a value the lines did not give, so that it is not taken for a real 0.
    constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
    const auto number = [](const std::string& text, double scale) {
        double v = 0;
        return ParseNumber(text, v) ? v * scale : NaN;
    };
    // "<status> <position>": the position is the second word.
    const auto position = [&](const std::string& text) {
        const std::vector<std::string> w = Words(text);
        return w.size() == 2 ? number(w[1], 1) : NaN;
    };
    // No value gives NaN, exactly "1" gives 1, and other text gives 0.
    const auto flag = [](const std::string& text) { return text.empty() ? NaN : text == "1" ? 1.0 : 0.0; };
    MechanismSample m;
    m.door = position(last_.door);
    m.gear = position(last_.gear);
    for (int i = 0; i < MechanismSample::JOINTS; ++i) m.joints[i] = number(last_.joints[i], 180 / 3.141592653589793);
    m.grappled = flag(last_.grappled);
    m.released = flag(last_.released);
    return m;
}

// Reports nothing. An animation already running is part of the starting count, so it is not
// announced as a start later.
void ModuleWatch::Baseline(const std::vector<std::string>& lines, int animations) {
    last_.Read(lines);
    animations_ = animations;
    armMoving_ = false;
    config_ = Whole(last_.config, -1);
}

void ModuleWatch::Compare(const std::vector<std::string>& lines, int animations, double t, const std::string& vessel,
                          Timeline& timeline) {
    WatchedLines& now = now_;
    now.Read(lines);
    // Only lines the watch does not compare changed (the time since ignition, most often): nothing to see.
    if (animations == animations_ && now.SameAs(last_)) return;
    // c0, c1 and now refer to the two members swapped at the end, so the old and new values must
    // be used before that swap.
    const std::string& c0 = last_.config;
    const std::string& c1 = now.config;
    config_ = Whole(c1, -1);
    if (c0 != c1) {
        double when = t;
        std::string text = "configuration " + c0 + " -> " + c1;
        for (const Described& d : CONFIGURATIONS) {
            if (d.value != config_) continue;
            text += " (" + std::string(d.text) + ")";
            double elapsed = 0;
            // The event is dated back by the time already elapsed: 2.5 s at t = 10 puts both mark
            // and entry at 7.5. Without a readable time they stay at t.
            if (d.value == 1 && ParseNumber(now.ignition, elapsed)) when = t - elapsed;
            if (!d.mark.empty()) timeline.Mark(when, std::string(d.mark), vessel);
        }
        timeline.Add(when, vessel, text);
    }

    // Only the status counts, not the position: "3 0.30" to "3 0.35" is the same motion going on
    // and adds no entry.
    const int door0 = Whole(last_.door, -1), door1 = Whole(now.door, -1);
    if (door0 != door1) {
        timeline.Add(t, vessel, "payload bay doors " + Word(DOOR_WORDS, door1, now.door));
        // The plot marks the start of a motion; reaching open or closed gets only the timeline
        // entry.
        if (InMotion(door1)) timeline.Mark(t, "doors " + std::string(DOOR_WORDS[door1]), vessel);
    }
    const int gear0 = Whole(last_.gear, -1), gear1 = Whole(now.gear, -1);
    if (gear0 != gear1) timeline.Add(t, vessel, "landing gear " + Word(GEAR_WORDS, gear1, now.gear));

    const bool grappled0 = last_.grappled == "1", grappled1 = now.grappled == "1";
    if (grappled0 != grappled1) {
        timeline.Add(t, vessel, grappled1 ? "payload grappled" : "payload let go");
        if (grappled1) timeline.Mark(t, "payload grappled", vessel);
    }
    // Told only on the turn to "1"; a change back adds nothing.
    if (last_.released != "1" && now.released == "1") {
        timeline.Add(t, vessel, "payload released");
        timeline.Mark(t, "payload release", vessel);
    }

    // Gear motions register only with the shuttle alone.
    const int gearShown0 = Whole(last_.config, -1) == 3 && InMotion(gear0);
    const int gearShown1 = config_ == 3 && InMotion(gear1);
    // The change in the animation count that doors and gear do not explain. If the count goes from
    // 0 to 2 while the doors go from closed to opening and the gear rests, 2 - 1 - 0 leaves 1:
    // something else started.
    const int arm = (animations - animations_) - (int{InMotion(door1)} - int{InMotion(door0)}) - (gearShown1 - gearShown0);
    // A block without arm joints is another class's: its animations are its own.
    bool hasArm = false;
    // Decides only the wording below, not whether a motion is reported.
    for (const std::string& j : now.joints) hasArm = hasArm || !j.empty();
    if (arm > 0 && !armMoving_) {
        armMoving_ = true;
        // A copy, since last_ is replaced at each look that differs: ArmMoves needs the joints
        // from before the motion to tell the whole move at its end.
        armStart_ = last_;
        timeline.Add(t, vessel, hasArm ? "arm motion starts" : "animation starts");
    } else if (arm < 0 && armMoving_) {
        armMoving_ = false;
        timeline.Add(t, vessel, hasArm ? "arm motion ends:" + ArmMoves(armStart_, now) : "animation ends");
    }
    // The look just read becomes the last; the last one's storage takes the next.
    std::swap(last_, now_);
    // The count must belong to the same look as last_, or the next difference would mix two looks.
    animations_ = animations;
}

}  // namespace kelvane
