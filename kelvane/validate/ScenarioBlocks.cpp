/*
 * Builds random valid scenario blocks from the stack's key table. A value is drawn for each key so
 * that related keys agree, the host's lines are added, and the result is either thinned, respelt
 * and perhaps shuffled, or kept whole in table order. Every choice is drawn from the caller's
 * Random, so adding, removing or moving a draw changes the blocks an existing seed gives.
 */
#include "kelvane/validate/ScenarioBlocks.h"

#include "kelvane/stack/Configurations.h"

#include <algorithm>
#include <cctype>
#include <charconv>

namespace kelvane::validate {

// Filled during static initialisation, so initialisers in other source files cannot count on it
// being ready.
const std::vector<std::string> STACK_KEYS = [] {
    std::vector<std::string> keys;
    for (const stack::Key& k : stack::KEYS) keys.emplace_back(k.key);
    return keys;
}();

std::vector<std::string> StackKeysOf(stack::Form form) {
    std::vector<std::string> keys;
    for (const stack::Key& k : stack::KEYS)
        if (k.form == form) keys.emplace_back(k.key);
    return keys;
}

namespace {

std::string Chars(double v, std::chars_format format, int precision) {
    // The largest double in fixed form has 309 digits; with a sign, a point and the 8 decimals
    // NumberText asks for at most, that is 319 characters. A negative precision selects the
    // shortest text that reads back as the same double.
    char buf[400];
    auto res = precision < 0 ? std::to_chars(buf, buf + sizeof buf, v, format)
                             : std::to_chars(buf, buf + sizeof buf, v, format, precision);
    return std::string(buf, res.ptr);
}

std::string Vec(Random& r, double lo, double hi) {
    return NumberText(r, r.Real(lo, hi)) + " " + NumberText(r, r.Real(lo, hi)) + " " + NumberText(r, r.Real(lo, hi));
}

// A key as a scenario may spell it: mostly as saved, sometimes in other letter case.
std::string Spell(Random& r, const std::string& key) {
    std::string k = key;
    if (r.Chance(0.15)) {
        // Each letter is lowered on its own coin toss, so a respelt key usually comes out in mixed
        // case. The cast to unsigned char is needed because tolower is undefined for negative
        // values.
        for (char& c : k)
            if (r.Chance(0.5)) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return k;
}

std::string Separator(Random& r) { return r.Chance(0.9) ? " " : (r.Chance(0.5) ? "\t" : "   "); }

struct Entry {
    std::string key;
    std::string value;
};

// A door or gear: at rest at an end, or in motion anywhere between.
std::string Mechanism(Random& r, double closed, double open) {
    const int status = r.Int(0, 3);
    // Status 0 is pinned to the closed end and 1 to the open end; 2 and 3 take any position
    // between.
    const double proc = status == 0 ? closed : status == 1 ? open : r.Real(closed, open);
    return std::to_string(status) + " " + NumberText(r, proc);
}

// A sound value of the key in the configuration; the payload is released only
// with the shuttle alone, and a released payload is not grappled.
std::string SoundValue(Random& r, const stack::Key& k, int config, bool released) {
    // These three keys are settled before the switch on form, since a value drawn from the range
    // alone could contradict the configuration or the release.
    if (k.key == stack::key::CONFIGURATION) return std::to_string(config);
    if (k.key == stack::key::RELEASED) return released ? "1" : "0";
    if (k.key == stack::key::GRAPPLED) return !released && r.Chance(0.5) ? "1" : "0";
    switch (k.form) {
        case stack::Form::Whole: return std::to_string(r.Int(static_cast<int>(k.low), static_cast<int>(k.high)));
        case stack::Form::Number: return NumberText(r, r.Real(k.low, k.high));
        case stack::Form::Mechanism: return Mechanism(r, k.low, k.high);
        case stack::Form::Word: return r.Chance(0.5) ? std::string(stack::PAYLOAD) : r.Name(r.Int(1, 30));
        case stack::Form::Point: return Vec(r, k.low, k.high);
    }
    return {};
}

std::vector<Entry> ModuleEntries(Random& r, int config) {
    const stack::Configuration* c = stack::ConfigurationOf(config);
    // Decided once per block so that RELEASED and GRAPPLED agree. An unknown configuration gives a
    // null pointer and counts as not released.
    const bool released = c && c->alone && r.Chance(0.4);
    std::vector<Entry> e;
    for (const stack::Key& k : stack::KEYS) e.push_back({std::string(k.key), SoundValue(r, k, config, released)});
    return e;
}

Lines HostLines(Random& r, bool all) {
    Lines l;
    // The line is built before the chance is drawn, so a dropped line still uses up the draws for
    // its values. With `all` set, no chance is drawn.
    auto maybe = [&](std::string line) {
        if (all || r.Chance(0.6)) l.push_back(std::move(line));
    };
    maybe(std::string("STATUS ") + (r.Chance(0.5) ? "Landed" : "Flying"));
    maybe("POS " + Vec(r, -7e6, 7e6));
    maybe("VEL " + Vec(r, -8e3, 8e3));
    maybe("ORIENT " + Vec(r, -3.14, 3.14));
    maybe("ANGVEL " + Vec(r, -0.1, 0.1));
    maybe("PROPELLANT " + NumberText(r, r.Real(0, 1)));
    maybe("THROTTLE " + NumberText(r, r.Real(0, 1)));
    return l;
}

}  // namespace

std::string NumberText(Random& r, double v) {
    std::string text;
    // Cases 2 and 3 share the default, so half the numbers are exact. The others may be rounded:
    // 0.7 with no decimals is written as 1.
    switch (r.Below(4)) {
        case 0: text = Chars(v, std::chars_format::fixed, r.Int(0, 8)); break;
        case 1: text = Chars(v, std::chars_format::scientific, r.Int(2, 16)); break;
        default: text = Chars(v, std::chars_format::general, -1); break;
    }
    // Only text without a minus gets the plus, as "+-5" would be no number.
    if (text[0] != '-' && r.Chance(0.05)) text = "+" + text;
    return text;
}

Lines RandomValidBlock(Random& r, int config) {
    Lines block = HostLines(r, false);
    std::vector<Entry> entries = ModuleEntries(r, config);
    // Every key is optional, but the configuration and its burn time are what
    // the block is about.
    const stack::Configuration* c = stack::ConfigurationOf(config);
    std::vector<Entry> kept;
    for (Entry& e : entries) {
        const bool essential = e.key == stack::key::CONFIGURATION ||
                               (c && c->boostersBurn && e.key == stack::key::SINCE_IGNITION);
        // Even an essential key is left out about once in 20 blocks, other keys once in 5.
        if (essential ? r.Chance(0.95) : r.Chance(0.8)) kept.push_back(std::move(e));
    }
    if (r.Chance(0.5)) {
        // A Fisher-Yates shuffle: the last open place swaps with one at or below it, then the
        // range shrinks. Lists of zero or one entry skip the loop.
        for (std::size_t i = kept.size(); i > 1; --i) std::swap(kept[i - 1], kept[r.Below(i)]);
    }
    for (const Entry& e : kept) block.push_back(Spell(r, e.key) + Separator(r) + e.value);
    // The host's lines may come between the module's.
    if (r.Chance(0.3)) {
        for (std::size_t i = block.size(); i > 1; --i) std::swap(block[i - 1], block[r.Below(i)]);
    }
    return block;
}

// Keeps the table's spelling, order and single spaces, so only the values vary between blocks of
// one configuration.
Lines FullValidBlock(Random& r, int config) {
    Lines block = HostLines(r, true);
    for (const Entry& e : ModuleEntries(r, config)) block.push_back(e.key + " " + e.value);
    return block;
}

}  // namespace kelvane::validate
