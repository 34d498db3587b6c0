/*
 * Makes each run's own text of the scenario and the script, with the drawn numbers in place of the
 * file's. Load parses both files once and notes for each VARY the line and the word where its
 * number stands; ScenarioText and ScriptText then work on the stored lines. Load must have
 * succeeded before the other methods are used, and the SweepFile given to it must outlive this
 * object, which keeps a pointer to it. The varies, targets_ and the drawn numbers share one index.
 */
#include "kelvane/sweep/RunInputs.h"

#include "kelvane/events/EventScript.h"
#include "kelvane/scenario/ScenarioFile.h"
#include "kelvane/scenario/TextLines.h"
#include "kelvane/sweep/Draws.h"
#include "standin/Echo.h"
#include "standin/NumberText.h"

#include <algorithm>

namespace kelvane::sweep {

namespace {

std::string Joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& l : lines) text += l + "\n";
    return text;
}

bool IsStatement(const std::string& line) {
    const std::string t = Trim(line);
    return !t.empty() && t[0] != '#';
}

}  // namespace

std::string WithWord(const std::string& line, std::size_t word, const std::string& text) {
    const std::size_t indent = line.find_first_not_of(" \t");
    std::vector<std::string> words = Words(line);
    // at() throws when the line has no such word, so the index must be one that is known to exist,
    // as Load makes sure for its targets.
    words.at(word) = text;
    std::string out = line.substr(0, indent == std::string::npos ? 0 : indent);
    for (std::size_t i = 0; i < words.size(); ++i) out += (i ? " " : "") + words[i];
    return out;
}

bool RunInputs::Load(const SweepFile& sweep, std::string& error) {
    sweep_ = &sweep;
    ScenarioFile scenario;
    // The line numbers the parser reports serve later as indexes into scenarioLines_, so both must
    // count the file's lines alike.
    if (!ReadTextFile(sweep.scenarioPath, scenarioText_, error) ||
        !ParseScenario(scenarioText_, sweep.scenarioPath, scenario, error) ||
        !CheckedLines(scenarioText_, sweep.scenarioPath, scenarioLines_, error))
        return false;
    EventScript script;
    if (!sweep.eventsPath.empty() &&
        (!ReadTextFile(sweep.eventsPath, scriptText_, error) ||
         !ParseEvents(scriptText_, sweep.eventsPath, script, error) ||
         !CheckedLines(scriptText_, sweep.eventsPath, scriptLines_, error)))
        return false;
    for (const VesselBlock& b : scenario.vessels)
        if (std::find(classes_.begin(), classes_.end(), b.className) == classes_.end()) classes_.push_back(b.className);

    targets_.clear();
    for (const Vary& v : sweep.varies) {
        const std::string where = sweep.path + ":" + std::to_string(v.line) + ": ";
        if (v.event) {
            // The line must be one where the parser found an event; a VARY that points at a
            // comment or a blank line is refused here.
            const bool found = std::any_of(script.events.begin(), script.events.end(),
                                           [&](const Event& e) { return e.line == v.eventLine; });
            if (!found) {
                error = where + "line " + std::to_string(v.eventLine) + " of " + sweep.eventsPath + " holds no event";
                return false;
            }
            targets_.push_back({static_cast<std::size_t>(v.eventLine - 1), 0});
            continue;
        }
        auto block = std::find_if(scenario.vessels.begin(), scenario.vessels.end(),
                                  [&](const VesselBlock& b) { return b.name == v.vessel; });
        if (block == scenario.vessels.end()) {
            error = where + "the scenario " + sweep.scenarioPath + " has no vessel '" + standin::Echo(v.vessel, 60) + "'";
            return false;
        }
        // The first line with the key is the one varied. Keys match whatever their case, while the
        // vessel's name above must match exactly.
        auto line = std::find_if(block->lines.begin(), block->lines.end(), [&](const KvScenario::Line& l) {
            const std::vector<std::string> w = Words(l.text);
            return !w.empty() && Upper(w[0]) == Upper(v.key);
        });
        if (line == block->lines.end()) {
            error = where + "vessel '" + v.vessel + "' has no '" + standin::Echo(v.key, 60) + "' line in " +
                    sweep.scenarioPath;
            return false;
        }
        const std::vector<std::string> words = Words(line->text);
        // Word 0 is the key, so the VARY's index is one less than the word's: in "KEY 10 20",
        // index 1 is word 2, the 20.
        const std::size_t word = static_cast<std::size_t>(v.index) + 1;
        double ignored = 0;
        const std::string at = sweep.scenarioPath + ":" + std::to_string(line->number);
        if (word >= words.size()) {
            error = where + at + " has " + std::to_string(words.size() - 1) + " words after '" + words[0] +
                    "', none at index " + std::to_string(v.index);
            return false;
        }
        // The value itself is not needed; the check keeps a drawn number from overwriting a word
        // that is no number.
        if (!ParseNumber(words[word], ignored)) {
            error = where + at + ": the word at index " + std::to_string(v.index) + ", '" + standin::Echo(words[word], 40) +
                    "', is not a number";
            return false;
        }
        targets_.push_back({static_cast<std::size_t>(line->number - 1), word});
    }
    return true;
}

std::vector<double> RunInputs::Draws(std::uint64_t seed, std::uint64_t run) const {
    std::vector<double> drawn;
    // The run and the VARY's index are passed along with the seed, so this method carries nothing
    // over from one run to the next.
    for (std::size_t i = 0; i < sweep_->varies.size(); ++i) drawn.push_back(Draw(sweep_->varies[i], seed, run, i));
    return drawn;
}

std::string RunInputs::ScenarioText(const std::vector<double>& drawn) const {
    // Edits a copy, so each run starts from the file's own lines. Two VARYs on one line both take
    // effect, as the second edits what the first left.
    std::vector<std::string> lines = scenarioLines_;
    for (std::size_t i = 0; i < targets_.size(); ++i)
        if (!sweep_->varies[i].event)
            lines[targets_[i].line] = WithWord(lines[targets_[i].line], targets_[i].word, standin::FormatDouble(drawn[i]));
    return Joined(lines);
}

bool RunInputs::OwnScript() const {
    return std::any_of(sweep_->varies.begin(), sweep_->varies.end(), [](const Vary& v) { return v.event; });
}

std::string RunInputs::ScriptText(const std::vector<double>& drawn) const {
    // The events alone, the drawn times in place, in time order again (a
    // stable sort: events of one time keep their order). Comments are dropped:
    // they would no longer stand beside the events they speak of.
    std::vector<std::pair<double, std::string>> events;
    // n counts the comment and blank lines too, because the targets hold indexes into the whole
    // file.
    for (std::size_t n = 0; n < scriptLines_.size(); ++n) {
        if (!IsStatement(scriptLines_[n])) continue;
        std::string line = Trim(scriptLines_[n]);
        double t = 0;
        ParseNumber(Words(line)[0], t);  // the script read well: its first word is the time
        for (std::size_t i = 0; i < targets_.size(); ++i)
            if (sweep_->varies[i].event && targets_[i].line == n) {
                // Both must change: the line is what gets written, t is what the sort goes by. If
                // events stand at 10 and 20 and the first is drawn as 25, it moves behind the
                // second.
                t = drawn[i];
                line = WithWord(line, 0, standin::FormatDouble(t));
            }
        events.emplace_back(t, std::move(line));
    }
    std::stable_sort(events.begin(), events.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::string text = "# the script with this run's times\n";
    for (const auto& e : events) text += e.second + "\n";
    return text;
}

}  // namespace kelvane::sweep
