/*
 * Draws scenario blocks for a shuttle as lines of text. ModuleEntries makes one key and value for
 * each module key, HostLines makes the host's lines, and NumberText gives their real numbers one
 * of several spellings. RandomValidBlock then drops, reorders and respells what they return, while
 * FullValidBlock keeps all of it in order. The caller's Random is the one source of chance and is
 * shared by all of them, so adding, removing or moving a draw changes whatever is drawn after it.
 */
#include "kelvane/validate/ScenarioBlocks.h"

#include <algorithm>
#include <cctype>
#include <charconv>

namespace kelvane::validate {

// ModuleEntries lists its entries in this same order; a key added here needs an entry there too,
// or FullValidBlock will lack it.
const std::vector<std::string> MODULE_KEYS = {
    "CONFIGURATION", "SRB_IGNITION_TIME", "CARGODOOR", "GEAR", "SAT_OFS_X", "SAT_OFS_Y", "SAT_OFS_Z",
    "ARM_SH_P", "ARM_SH_Y", "ARM_EL_P", "ARM_WR_P", "ARM_WR_Y", "ARM_WR_R", "SAT_JETTISONED",
    "SAT_NAME", "SAT_MESH", "SAT_NMESH", "SAT_GRAPPLE", "SAT_GRAPPLED",
};

namespace {

std::string Chars(double v, std::chars_format format, int precision) {
    // Room to spare for the longest text asked for here: a sign, 309 digits, a point and 8
    // decimals make 319 characters.
    char buf[400];
    // A negative precision picks the overload without one, which writes the shortest text that
    // reads back as the same double.
    auto res = precision < 0 ? std::to_chars(buf, buf + sizeof buf, v, format)
                             : std::to_chars(buf, buf + sizeof buf, v, format, precision);
    // to_chars writes no terminating zero, so the length comes from res.ptr.
    return std::string(buf, res.ptr);
}

std::string Vec(Random& r, double lo, double hi) {
    return NumberText(r, r.Real(lo, hi)) + " " + NumberText(r, r.Real(lo, hi)) + " " + NumberText(r, r.Real(lo, hi));
}

// A key as a scenario may spell it: mostly as saved, sometimes in other letter case.
std::string Spell(Random& r, const std::string& key) {
    std::string k = key;
    if (r.Chance(0.15)) {
        for (char& c : k)
            if (r.Chance(0.5)) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return k;
}

// One space in 90% of cases, a tab in 5% and three spaces in 5%.
std::string Separator(Random& r) { return r.Chance(0.9) ? " " : (r.Chance(0.5) ? "\t" : "   "); }

struct Entry {
    std::string key;
    std::string value;
};

// A door or gear: at rest at an end, or in motion anywhere between.
std::string Mechanism(Random& r) {
    // Status 0 fixes the position at 0 and status 1 at 1; any other status takes a position
    // between, as in "2 0.35".
    const int status = r.Int(0, 3);
    const double proc = status == 0 ? 0.0 : status == 1 ? 1.0 : r.Real(0, 1);
    return std::to_string(status) + " " + NumberText(r, proc);
}

std::vector<Entry> ModuleEntries(Random& r, int config) {
    // Only configuration 3 can have released its payload; SAT_GRAPPLED below is then 0, so a block
    // never has a payload both released and held.
    const bool jettisoned = config == 3 && r.Chance(0.4);
    std::vector<Entry> e = {
        {"CONFIGURATION", std::to_string(config)},
        {"SRB_IGNITION_TIME", NumberText(r, r.Real(0, 127))},
        {"CARGODOOR", Mechanism(r)},
        {"GEAR", Mechanism(r)},
        {"SAT_OFS_X", NumberText(r, r.Real(-3, 3))},
        {"SAT_OFS_Y", NumberText(r, r.Real(-3, 3))},
        {"SAT_OFS_Z", NumberText(r, r.Real(-3, 3))},
        {"ARM_SH_P", NumberText(r, r.Real(-1.5, 1.5))},
        {"ARM_SH_Y", NumberText(r, r.Real(-1.5, 1.5))},
        {"ARM_EL_P", NumberText(r, r.Real(-1.5, 1.5))},
        {"ARM_WR_P", NumberText(r, r.Real(-1.5, 1.5))},
        {"ARM_WR_Y", NumberText(r, r.Real(-1.5, 1.5))},
        {"ARM_WR_R", NumberText(r, r.Real(-1.5, 1.5))},
        {"SAT_JETTISONED", jettisoned ? "1" : "0"},
        {"SAT_NAME", r.Chance(0.5) ? "sts_sat" : r.Name(r.Int(1, 30))},
        {"SAT_MESH", r.Chance(0.5) ? "sts_sat" : r.Name(r.Int(1, 30))},
        {"SAT_NMESH", std::to_string(r.Int(0, 20))},
        {"SAT_GRAPPLE", Vec(r, -3, 3)},
        {"SAT_GRAPPLED", !jettisoned && r.Chance(0.5) ? "1" : "0"},
    };
    return e;
}

Lines HostLines(Random& r, bool all) {
    Lines l;
    // The line's text is built before this test, so its numbers are drawn even when the line is
    // dropped. With all set, Chance is not called.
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
    switch (r.Below(4)) {
        // Fixed form may lose digits: 0.04 with one decimal becomes "0.0". A block's value is
        // therefore what its text says, not the v passed in.
        case 0: text = Chars(v, std::chars_format::fixed, r.Int(0, 8)); break;
        case 1: text = Chars(v, std::chars_format::scientific, r.Int(2, 16)); break;
        default: text = Chars(v, std::chars_format::general, -1); break;
    }
    // to_chars never writes a leading plus, so it is added here to make readers meet one.
    if (text[0] != '-' && r.Chance(0.05)) text = "+" + text;
    return text;
}

Lines RandomValidBlock(Random& r, int config) {
    Lines block = HostLines(r, false);
    std::vector<Entry> entries = ModuleEntries(r, config);
    // Every key is optional, but the configuration and its burn time are what
    // the block is about.
    std::vector<Entry> kept;
    for (Entry& e : entries) {
        // The burn time counts as essential in configuration 1 alone; essential keys stay with 95%
        // chance, the others with 80%.
        const bool essential = e.key == "CONFIGURATION" || (config == 1 && e.key == "SRB_IGNITION_TIME");
        if (essential ? r.Chance(0.95) : r.Chance(0.8)) kept.push_back(std::move(e));
    }
    if (r.Chance(0.5)) {
        // Each pass settles the last open place with one of the first i entries, so with i at 3,
        // kept[2] swaps with one of kept[0] to kept[2]. Lists of none or one are left alone.
        for (std::size_t i = kept.size(); i > 1; --i) std::swap(kept[i - 1], kept[r.Below(i)]);
    }
    for (const Entry& e : kept) block.push_back(Spell(r, e.key) + Separator(r) + e.value);
    // The host's lines may come between the module's.
    if (r.Chance(0.3)) {
        for (std::size_t i = block.size(); i > 1; --i) std::swap(block[i - 1], block[r.Below(i)]);
    }
    return block;
}

// Keys are in capitals with single spaces, but numbers still take any form of NumberText, so the
// text need not equal a save's byte for byte.
Lines FullValidBlock(Random& r, int config) {
    Lines block = HostLines(r, true);
    for (const Entry& e : ModuleEntries(r, config)) block.push_back(e.key + " " + e.value);
    return block;
}

}  // namespace kelvane::validate
