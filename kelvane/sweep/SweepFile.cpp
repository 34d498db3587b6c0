/*
 * Turns the text of a sweep file into a SweepFile, or into one message with file and line for the
 * first problem met. ParseSweep goes through the lines, picks a branch by the first word and fills
 * the result as it goes; a VARY line passes through ParseVary for its target and on to
 * ParseDistribution for its numbers. Whether a scenario was named, and whether a varied event has
 * a script, can be told only after the last line, so those checks follow the loop. After a failure
 * the result may be partly filled.
 */
#include "kelvane/sweep/SweepFile.h"

#include "kelvane/scenario/ScenarioFile.h"
#include "kelvane/scenario/TextLines.h"
#include "standin/Echo.h"

#include <charconv>
#include <cmath>
#include <filesystem>
#include <limits>

namespace kelvane::sweep {

namespace {

constexpr double kInfinity = std::numeric_limits<double>::infinity();

// A normal cut to [LO, HI] is drawn again until a value falls inside: the
// bounds must hold at least this share of it, so that a draw takes at most
// a few hundred tries.
constexpr double kLeastCutShare = 0.01;

// The share of a normal inside [lo, hi] is the difference of its cumulative distribution at the
// two ends. With mean 0, sd 1, lo 0 and hi 1 that is about 0.841 - 0.5 = 0.341. It divides by sd,
// so ParseDistribution decides the case of sd 0 without calling it.
double NormalShare(double mean, double sd, double lo, double hi) {
    auto cdf = [&](double x) { return 0.5 * std::erfc(-(x - mean) / (sd * std::sqrt(2.0))); };
    return cdf(hi) - cdf(lo);
}

// A path in the file is relative to the file's folder.
std::string Beside(const std::string& sweepPath, const std::string& name) {
    const std::filesystem::path p(name);
    if (p.is_absolute()) return name;
    const std::filesystem::path folder = std::filesystem::path(sweepPath).parent_path();
    // A sweep file given by bare name has no parent folder, and the name then stays relative to
    // the working directory. Otherwise runs/a.sweep and launch.scn give runs/launch.scn.
    return folder.empty() ? name : (folder / p).string();
}

// The whole word must be the number: from_chars stops at the first character it cannot use, so
// "20x" fails the test on ptr, and a value too large for the type fails the one on ec. Leading
// blanks and a plus sign are refused as well.
bool ParseCount(const std::string& word, long long& out) {
    const char* last = word.data() + word.size();
    auto res = std::from_chars(word.data(), last, out);
    return !word.empty() && res.ec == std::errc() && res.ptr == last;
}

// Kept apart from ParseCount because a seed may use the full unsigned range. For an unsigned type
// from_chars takes no minus sign, so "-1" is refused and does not wrap around.
bool ParseSeed(const std::string& word, unsigned long long& out) {
    const char* last = word.data() + word.size();
    auto res = std::from_chars(word.data(), last, out);
    return !word.empty() && res.ec == std::errc() && res.ptr == last;
}

// "uniform LO HI", "normal MEAN SD", "normal MEAN SD LO HI" from words[at] on.
bool ParseDistribution(const std::vector<std::string>& words, std::size_t at, Vary& v, std::string& problem) {
    const std::size_t left = words.size() - at;
    const std::string name = left > 0 ? Lower(words[at]) : "";
    std::vector<double> p;
    for (std::size_t i = at + 1; i < words.size(); ++i) {
        double x = 0;
        if (!ParseNumber(words[i], x)) {
            problem = "'" + standin::Echo(words[i], 40) + "' is not a finite number";
            return false;
        }
        p.push_back(x);
    }
    // A Vary starts with both bounds at 0, which would read as a cut, so they are opened here and
    // narrowed only for a normal with four numbers.
    v.lo = -kInfinity;
    v.hi = kInfinity;
    if (name == "uniform") {
        if (p.size() != 2 || !(p[0] <= p[1])) {
            problem = "'uniform' needs LO HI, LO at most HI";
            return false;
        }
        v.distribution = Distribution::Uniform;
    } else if (name == "normal") {
        if ((p.size() != 2 && p.size() != 4) || !(p[1] >= 0)) {
            problem = "'normal' needs MEAN SD (SD 0 or more), and may be cut to LO HI after them";
            return false;
        }
        v.distribution = Distribution::Normal;
        if (p.size() == 4) {
            // With SD 0 each draw is the mean, so the mean itself must lie within the bounds.
            // Otherwise the share decides: "normal 0 1 3 4" holds about 0.13 % and is refused,
            // while "normal 0 50 0 100" holds about 48 % and passes. The negated comparisons also
            // refuse a NaN.
            if (!(p[2] < p[3]) || (p[1] == 0 ? !(p[0] >= p[2] && p[0] <= p[3])
                                             : !(NormalShare(p[0], p[1], p[2], p[3]) >= kLeastCutShare))) {
                problem = "'normal' cut to LO HI needs LO below HI, holding at least 1 % of the normal";
                return false;
            }
            v.lo = p[2];
            v.hi = p[3];
        }
    } else {
        problem = "a distribution is 'uniform LO HI' or 'normal MEAN SD [LO HI]'";
        return false;
    }
    // Both branches above have made sure of at least two numbers.
    v.a = p[0];
    v.b = p[1];
    return true;
}

// VARY <vessel> <key> [index] <distribution...> | VARY EVENT <line> <distribution...>
bool ParseVary(const std::vector<std::string>& words, Vary& v, std::string& problem) {
    constexpr const char* kForm = "'VARY' needs <vessel> <key> [index] <distribution>, or EVENT <script line> <distribution>";
    if (words.size() < 4) {
        problem = kForm;
        return false;
    }
    std::size_t at = 3;
    // Compared exactly, unlike the statement words: "event" in small letters is taken for a
    // vessel's name.
    if (words[1] == "EVENT") {
        v.event = true;
        if (!ParseWhole(words[2], v.eventLine) || v.eventLine < 1) {
            problem = "'VARY EVENT' needs the line of the event in the script, 1 or more";
            return false;
        }
    } else {
        v.vessel = words[1];
        v.key = words[2];
        // A leading digit is what tells an index from a distribution's name. In "VARY Kite POS 0
        // normal 0 50" the fourth word is the index and the distribution starts at word 4; in
        // "VARY Kite PROPELLANT uniform 0.97 1" it starts at word 3 and the index stays 0.
        if (std::isdigit(static_cast<unsigned char>(words[3][0]))) {
            if (!ParseWhole(words[3], v.index) || v.index < 0 || v.index > 1000) {
                problem = "the index of the number on the line must be a whole number from 0 to 1000";
                return false;
            }
            ++at;
        }
    }
    // "VARY Kite POS 0" has its four words, but the index used up the last one and no distribution
    // is left.
    if (at >= words.size()) {
        problem = kForm;
        return false;
    }
    return ParseDistribution(words, at, v, problem);
}

}  // namespace

// Also serves as the identity of a varied number: ParseSweep compares these names to refuse a
// repeat, so no two accepted VARY lines share a column.
std::string Vary::Column() const {
    return event ? "EVENT_" + std::to_string(eventLine) : vessel + "_" + key + "_" + std::to_string(index);
}

bool ParseSweep(const std::string& text, const std::string& fileName, SweepFile& out, std::string& error) {
    std::vector<std::string> lines;
    if (!CheckedLines(text, fileName, lines, error)) return false;
    // The checks for a second SCENARIO, EVENTS or UNTIL line rely on this reset, since they take a
    // value already set as a line already seen.
    out = SweepFile{};
    out.path = fileName;
    // RUNS and SEED have defaults in SweepFile, so their values cannot show whether a line has set
    // them.
    bool haveRuns = false, haveSeed = false;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const int number = static_cast<int>(i) + 1;
        const std::string where = fileName + ":" + std::to_string(number) + ": ";
        const std::string line = Trim(lines[i]);
        // Skipped lines still count towards the line number. What gets past here has at least one
        // word, which words[0] below needs.
        if (line.empty() || line[0] == '#') continue;
        const std::vector<std::string> words = Words(line);
        const std::string key = Upper(words[0]);
        std::string problem;
        if (key == "SCENARIO" || key == "EVENTS") {
            std::string& path = key == "SCENARIO" ? out.scenarioPath : out.eventsPath;
            if (words.size() != 2) problem = "'" + key + "' needs one file name (no blanks in it)";
            else if (!path.empty()) problem = "a second '" + key + "' line";
            else path = Beside(fileName, words[1]);
        } else if (key == "UNTIL") {
            double t = 0;
            if (words.size() != 2 || !ParseNumber(words[1], t) || t <= 0) problem = "'UNTIL' needs an end time in seconds, above 0";
            else if (out.until) problem = "a second 'UNTIL' line";
            else out.until = t;
        } else if (key == "RUNS") {
            long long n = 0;
            if (words.size() != 2 || !ParseCount(words[1], n) || n < 1 || n > MAX_RUNS)
                problem = "'RUNS' needs a whole number from 1 to 1000000";
            else if (haveRuns) problem = "a second 'RUNS' line";
            else out.runs = n, haveRuns = true;
        } else if (key == "SEED") {
            unsigned long long s = 0;
            if (words.size() != 2 || !ParseSeed(words[1], s)) problem = "'SEED' needs a whole number from 0 to 18446744073709551615";
            else if (haveSeed) problem = "a second 'SEED' line";
            else out.seed = s, haveSeed = true;
        } else if (key == "VARY") {
            Vary v;
            v.line = number;
            // Tested before parsing, so the 65th VARY line gets this message even if it is
            // malformed too.
            if (out.varies.size() == MAX_VARIES) problem = "more than 64 'VARY' lines";
            else if (ParseVary(words, v, problem)) {
                // Only accepted lines are in the list and their columns differ, so at most one of
                // them can match.
                for (const Vary& w : out.varies)
                    if (w.Column() == v.Column())
                        problem = "varies the number of line " + std::to_string(w.line) + " again";
                if (problem.empty()) out.varies.push_back(v);
            }
        } else {
            problem = "unknown statement '" + standin::Echo(words[0], 40) +
                      "' (SCENARIO, EVENTS, UNTIL, RUNS, SEED or VARY)";
        }
        if (!problem.empty()) {
            error = where + problem;
            return false;
        }
    }
    // Something missing has no line of its own, so the message points just past the last one.
    const std::string end = fileName + ":" + std::to_string(lines.size() + 1) + ": ";
    if (out.scenarioPath.empty()) {
        error = end + "no 'SCENARIO' line: a sweep flies a scenario";
        return false;
    }
    // Checked after the loop because EVENTS may stand below the VARY lines that need it.
    for (const Vary& v : out.varies)
        if (v.event && out.eventsPath.empty()) {
            error = fileName + ":" + std::to_string(v.line) + ": 'VARY EVENT' without an 'EVENTS' script";
            return false;
        }
    return true;
}

// The path read is also the name shown in messages and the base for relative paths inside the
// file.
bool ReadSweepFile(const std::string& path, SweepFile& out, std::string& error) {
    std::string text;
    return ReadTextFile(path, text, error) && ParseSweep(text, path, out, error);
}

}  // namespace kelvane::sweep
