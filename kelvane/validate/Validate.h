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

/// What Validate returns, the program's exit status.
inline constexpr int NO_CHECK_FAILED = 0;
inline constexpr int A_CHECK_FAILED = 1;
inline constexpr int CANNOT_RUN = 2;    ///< no plug-in found, or a path it would write that cannot be written
inline constexpr int NOT_A_PLUGIN = 3;  ///< the file is no ELF shared object for this machine

/// Prints one line per check and the closing "N passed, N failed" (with the
/// skipped, crashed and timed-out ones beside it) to `out`, a failed check's
/// child's stderr to `errors`; what keeps it from running any check is one
/// line on `errors`.
int Validate(const Options& options, std::ostream& out, std::ostream& errors);

}  // namespace kelvane::validate
