// What kelvane validate found: a line per check, the closing count, the
// command that replays a failure, and the whole result as JSON for CI.
#pragma once

#include "kelvane/validate/Check.h"
#include "kelvane/validate/Validate.h"

#include <string>
#include <vector>

namespace kelvane::validate {

struct CheckResult {
    std::string name;
    Outcome::Kind kind = Outcome::Passed;
    std::string reason;  ///< what a pass held to, or why it did not pass
    std::uint64_t seed = 0;
    std::string replay;  ///< the command that runs the failure again; empty for a pass or a skip
    std::vector<std::string> files;
};

struct RunResult {
    std::string plugin;
    std::uint64_t seed = 0;
    bool quick = false;
    std::vector<CheckResult> checks;

    int Count(Outcome::Kind kind) const;
    /// Checks that neither passed nor were skipped: failed, crashed or timed out.
    int NotPassed() const;
};

/// "pass", "failed", "skipped", "crashed", "timed out".
const char* StatusWord(Outcome::Kind kind);
/// "pass  name: ...", "FAIL  name: ... [seed N; replay: ...]" and so on.
std::string Line(const CheckResult& r);
/// "N passed, N failed; N skipped, N crashed, N timed out".
std::string ClosingLine(const RunResult& r);
/// kelvane validate PATH --seed N --only CHECK and every option that shapes the run.
std::string ReplayCommand(const Options& o, const std::string& plugin, std::uint64_t seed, const std::string& check);
/// A word as a POSIX shell reads it back: quoted when it holds anything but safe characters.
std::string ShellWord(const std::string& word);
/// The result as one JSON document.
std::string ReportJson(const RunResult& r);

}  // namespace kelvane::validate
