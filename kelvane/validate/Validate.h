// kelvane validate: loads a vessel plug-in and runs a battery of checks on
// it, one line each, each in a child process of its own.
#pragma once

#include "kelvane/stack/Keys.h"

#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

namespace kelvane::validate {

inline constexpr double DEFAULT_TIMEOUT = 900;  ///< s for one check

struct Options {
    std::string target = stack::CLASS_NAME;   ///< class name or path of the plug-in
    std::vector<std::string> moduleFolders;   ///< searched for lib<CLASS>.so, in order
    std::uint64_t seed = 0;
    bool quick = false;                       ///< a tenth of the iterations
    std::vector<std::string> only;            ///< run only these checks (empty: all that apply)
    std::string failureDir;                   ///< expected and actual lines of a mismatch; empty: a new one per run
    double timeout = DEFAULT_TIMEOUT;         ///< s for one check
    std::string reportPath;                   ///< the whole result as JSON; empty: none
};

struct CheckInfo {
    std::string name;
    std::string holds;
    std::string forClass;  ///< empty: any vessel plug-in
};

/// Every check, in the order they run.
std::vector<CheckInfo> CheckList();
/// Names of the checks, in the order they run.
std::vector<std::string> CheckNames();

/// Prints one line per check and the closing "N passed, N failed" (with the
/// skipped, crashed and timed-out ones beside it) to `out`, a failed check's
/// child's stderr to `errors`. Returns the exit code: 0 when no check failed,
/// 1 when one failed, 2 when the plug-in was not found or the report cannot
/// be written.
int Validate(const Options& options, std::ostream& out, std::ostream& errors);

}  // namespace kelvane::validate
