#include "kelvane/stack/StackState.h"

#include "kelvane/stack/Configurations.h"
#include "kelvane/stack/Keys.h"
#include "standin/NumberText.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <iterator>

namespace kelvane::stack {

namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

// The keys StackLines keeps besides the arm's joints.
struct ReadKey {
    std::string_view key;
    std::string StackLines::*value;
};
constexpr ReadKey READ_KEYS[] = {
    {key::CONFIGURATION, &StackLines::config}, {key::SINCE_IGNITION, &StackLines::ignition},
    {key::DOORS, &StackLines::doors},          {key::GEAR, &StackLines::gear},
    {key::GRAPPLED, &StackLines::grappled},    {key::RELEASED, &StackLines::released},
};

bool Blank(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

// The words of a value, at most `most` of them, and how many there are in all.
std::size_t Words(std::string_view text, std::string_view* words, std::size_t most) {
    std::size_t n = 0;
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && Blank(text[i])) ++i;
        std::size_t j = i;
        while (j < text.size() && !Blank(text[j])) ++j;
        if (j > i) {
            if (n < most) words[n] = text.substr(i, j - i);
            ++n;
        }
        i = j;
    }
    return n;
}

// A word as a whole number; `fallback` for one that is not.
int Whole(std::string_view word, int fallback) {
    int v = fallback;
    const auto res = std::from_chars(word.data(), word.data() + word.size(), v);
    return !word.empty() && res.ec == std::errc() && res.ptr == word.data() + word.size() ? v : fallback;
}

// The first word of the text as a whole number.
int FirstWhole(std::string_view text) {
    std::string_view first;
    return Words(text, &first, 1) > 0 ? Whole(first, -1) : -1;
}

// The whole text as a finite number; NaN for one that is not.
double Number(const std::string& text) {
    double v = 0;
    return standin::ParseDouble(text, v) && std::isfinite(v) ? v : NaN;
}

Mechanism MechanismOf(const std::string& text) {
    std::string_view w[2];
    const std::size_t n = Words(text, w, 2);
    Mechanism m;
    if (n > 0) m.status = Whole(w[0], -1);
    if (n == 2) m.position = Number(std::string(w[1]));
    return m;
}

int Flag(const std::string& text) { return text.empty() ? -1 : text == "1" ? 1 : 0; }

}  // namespace

// Where a line with the key keeps its value; null for a key not read.
std::string* StackLines::Slot(std::string_view key) {
    for (const ReadKey& r : READ_KEYS)
        if (key == r.key) return &(this->*r.value);
    for (std::size_t i = 0; i < JOINTS; ++i)
        if (key == ARM_JOINTS[i].key) return &joints[i];
    return nullptr;
}

void StackLines::Read(const std::vector<std::string>& lines) {
    for (const ReadKey& r : READ_KEYS) (this->*r.value).clear();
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

bool StackLines::SameAs(const StackLines& o) const {
    return config == o.config && doors == o.doors && gear == o.gear && grappled == o.grappled &&
           released == o.released && std::equal(std::begin(joints), std::end(joints), std::begin(o.joints));
}

StackState::StackState() { std::fill(std::begin(joints), std::end(joints), NaN); }

bool StackState::BoostersBurning() const {
    const Configuration* c = ConfigurationOf(config);
    return c && c->boostersBurn && !std::isnan(sinceIgnition);
}

int StackState::MechanismAnimations() const {
    const Configuration* c = ConfigurationOf(config);
    return int{InMotion(doors.status)} + int{c && c->alone && InMotion(gear.status)};
}

StackState ReadStack(const StackLines& lines) {
    StackState s;
    // Another class's block reads as nothing, whatever keys it shares with the stack's.
    s.present = lines.IsStack();
    if (!s.present) return s;
    s.config = FirstWhole(lines.config);
    s.sinceIgnition = Number(lines.ignition);
    s.doors = MechanismOf(lines.doors);
    s.gear = MechanismOf(lines.gear);
    for (std::size_t i = 0; i < JOINTS; ++i) s.joints[i] = Number(lines.joints[i]);
    s.grappled = Flag(lines.grappled);
    s.released = Flag(lines.released);
    return s;
}

StackState ReadStackLines(const std::vector<std::string>& lines) {
    StackLines l;
    l.Read(lines);
    return ReadStack(l);
}

}  // namespace kelvane::stack
