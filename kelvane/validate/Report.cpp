/*
 * Turns finished check results into text: a line for each check, a closing count, a command to
 * replay a failure and a JSON document. The counts are recomputed from the list of checks on each
 * call, and the closing line and the JSON share Count and NotPassed, so their totals agree.
 * Results are only read here.
 */
#include "kelvane/validate/Report.h"

#include "standin/World.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <string_view>

namespace kelvane::validate {

int RunResult::Count(Outcome::Kind kind) const {
    return static_cast<int>(std::count_if(checks.begin(), checks.end(), [&](const CheckResult& c) { return c.kind == kind; }));
}

int RunResult::NotPassed() const {
    return static_cast<int>(checks.size()) - Count(Outcome::Passed) - Count(Outcome::Skipped);
}

const char* StatusWord(Outcome::Kind kind) {
    switch (kind) {
        case Outcome::Passed: return "passed";
        case Outcome::Skipped: return "skipped";
        case Outcome::Failed: return "failed";
        case Outcome::Crashed: return "crashed";
        case Outcome::TimedOut: return "timed out";
    }
    // Reached only by a value outside the cases above.
    return "failed";
}

std::string Line(const CheckResult& r) {
    // Indexed by kind, so the order must match Outcome::Kind.
    static constexpr const char* MARKS[] = {"pass  ", "skip  ", "FAIL  ", "CRASH ", "TIMEOUT "};
    std::string line = MARKS[r.kind] + r.name + ": " + r.reason;
    if (!r.replay.empty()) line += " [seed " + std::to_string(r.seed) + "; replay: " + r.replay + "]";
    return line;
}

std::string ClosingLine(const RunResult& r) {
    // One failed, one crashed and one timed out check give "3 failed", "1 crashed" and "1 timed
    // out": the last two are part of the first.
    return std::to_string(r.Count(Outcome::Passed)) + " passed, " + std::to_string(r.NotPassed()) + " failed; " +
           std::to_string(r.Count(Outcome::Skipped)) + " skipped, " + std::to_string(r.Count(Outcome::Crashed)) +
           " crashed, " + std::to_string(r.Count(Outcome::TimedOut)) + " timed out";
}

std::string ShellWord(const std::string& word) {
    // An empty word must be quoted too, or the shell would drop the argument.
    const bool plain = !word.empty() && std::all_of(word.begin(), word.end(), [](char ch) {
        // std::isalnum is undefined for a negative char, which bytes above 127 can be.
        const unsigned char c = static_cast<unsigned char>(ch);
        return std::isalnum(c) || std::string_view("/._-+=:,@%").find(ch) != std::string_view::npos;
    });
    if (plain) return word;
    std::string quoted = "'";
    // A single quote cannot stand inside single quotes, so it's becomes 'it'\''s'.
    for (char c : word) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

std::string ReplayCommand(const Options& o, const std::string& plugin, std::uint64_t seed, const std::string& check) {
    std::string cmd = "kelvane validate " + ShellWord(plugin) + " --seed " + std::to_string(seed) + " --only " + check;
    if (o.quick) cmd += " --quick";
    if (o.timeout != DEFAULT_TIMEOUT) cmd += " --timeout " + standin::FormatDouble(o.timeout);
    if (!o.failureDir.empty()) cmd += " --failures " + ShellWord(o.failureDir);
    return cmd;
}

std::string ReportJson(const RunResult& r) {
    // The ordered variant keeps the keys in the order they are set here.
    nlohmann::ordered_json doc;
    doc["plugin"] = r.plugin;
    doc["seed"] = r.seed;
    doc["quick"] = r.quick;
    doc["passed"] = r.Count(Outcome::Passed);
    doc["failed"] = r.NotPassed();
    doc["skipped"] = r.Count(Outcome::Skipped);
    doc["crashed"] = r.Count(Outcome::Crashed);
    doc["timed_out"] = r.Count(Outcome::TimedOut);
    nlohmann::ordered_json checks = nlohmann::ordered_json::array();
    for (const CheckResult& c : r.checks) {
        nlohmann::ordered_json j;
        j["name"] = c.name;
        j["status"] = StatusWord(c.kind);
        j["reason"] = c.reason;
        // Without a replay command the entry has neither a seed nor a replay key.
        if (!c.replay.empty()) {
            j["seed"] = c.seed;
            j["replay"] = c.replay;
        }
        j["files"] = c.files;
        checks.push_back(std::move(j));
    }
    doc["checks"] = std::move(checks);
    // Bytes the plug-in put in a reason need not be UTF-8: they are replaced, not refused.
    return doc.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
}

}  // namespace kelvane::validate
