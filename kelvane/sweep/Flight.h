// One run of a sweep: `kelvane run` in a child process of its own, and what
// came of it, a row's status and cells.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace kelvane::sweep {

enum class Ending { Ok, Failed, Crashed, TimedOut };

struct RunResult {
    long long run = 0;
    Ending ending = Ending::Ok;
    std::string status;               ///< "ok", "error: <message>", "crash SIGSEGV", "timeout"
    std::string reason;               ///< for the closing report: the whole message
    std::vector<std::string> cells;   ///< the outcome's cells (all empty unless ok)
};

/// Starts `program` with `args` (argv[1] on; never through a shell) in
/// `folder`: its own process group, stdin and stdout /dev/null, stderr into
/// folder/stderr, no core file. The child's signal mask and handlers are the
/// defaults whatever the caller's. -1 with errno when it cannot fork.
pid_t StartChild(const std::string& program, const std::vector<std::string>& args, const std::string& folder,
                 const std::string& stdoutPath = "/dev/null");

/// What a finished run gave: its wait status, or that it ran out of time
/// (`timedOut`), its stderr and the outcome file in `folder`.
RunResult Judge(long long run, int waitStatus, bool timedOut, double timeout, const std::string& folder);

/// The last line of a file's last 64 KiB, without "kelvane: " before it.
std::string LastLine(const std::string& path);

/// "SIGSEGV" for SIGSEGV.
std::string SignalName(int signal);

}  // namespace kelvane::sweep
