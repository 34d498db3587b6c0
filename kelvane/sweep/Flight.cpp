/*
 * Flies one run as a child process and turns what it left behind into a row's status, reason and
 * cells. StartChild forks, and the child side never returns: it becomes the program or exits. Once
 * the caller has the wait status, Judge reads stderr and the outcome from the folder the child ran
 * in, so that folder must outlive the call.
 */
#include "kelvane/sweep/Flight.h"

#include "kelvane/scenario/ScenarioFile.h"
#include "kelvane/sweep/Outcome.h"
#include "standin/Echo.h"
#include "standin/NumberText.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <iterator>

namespace kelvane::sweep {

namespace {

// The longest message a row keeps of a run's error.
constexpr std::size_t kMostMessage = 300;

[[noreturn]] void BecomeRun(const std::string& program, std::vector<std::string> args, const std::string& folder,
                            const std::string& stdoutPath) {
    // Its own process group, so that a time-out or a stop ends the run and whatever it started.
    ::setpgid(0, 0);
    // A blocked signal stays blocked and an ignored one stays ignored across execv, so both are
    // reset here or the run would inherit the caller's.
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    for (int s : {SIGINT, SIGTERM, SIGHUP, SIGPIPE, SIGCHLD}) ::signal(s, SIG_DFL);
    // A sweep of crashing plug-ins would fill the disk with core files.
    const rlimit noCore{0, 0};
    ::setrlimit(RLIMIT_CORE, &noCore);
    // From here on relative paths, the program's and stdoutPath included, resolve in the run's
    // folder.
    if (::chdir(folder.c_str()) != 0) ::_exit(126);
    const int in = ::open("/dev/null", O_RDONLY);
    const int out = ::open(stdoutPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int err = ::open("stderr", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // Stderr is not in place yet, so the exit status alone tells of the failure. _exit leaves the
    // exit handlers and stdio buffers copied from the parent untouched.
    if (in < 0 || out < 0 || err < 0) ::_exit(126);
    ::dup2(in, 0);
    ::dup2(out, 1);
    ::dup2(err, 2);
    // execv wants writable, null-terminated pointers. They point into name and args, which
    // therefore have to stay unchanged until the call.
    std::vector<char*> argv;
    std::string name = program;
    argv.push_back(name.data());
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    ::execv(program.c_str(), argv.data());
    // Reached only when execv failed. LastLine takes the "kelvane: " off again, so the row reads
    // "error: cannot start ...".
    const std::string why = "kelvane: cannot start " + program + " (" + std::strerror(errno) + ")\n";
    (void)!::write(2, why.data(), why.size());
    ::_exit(127);
}

// "crashed (SIGSEGV)" in a message says the signal that ended a plug-in flown apart from the host.
std::string CrashSignalIn(const std::string& message) {
    const std::size_t at = message.find("crashed (SIG");
    if (at == std::string::npos) return {};
    // Skips the 9 characters of "crashed (", so "crashed (SIGSEGV)" gives "SIGSEGV". A message cut
    // off before the ")" gives nothing and counts as a plain failure.
    const std::size_t from = at + std::strlen("crashed (");
    const std::size_t to = message.find(')', from);
    return to == std::string::npos ? std::string() : message.substr(from, to - from);
}

}  // namespace

pid_t StartChild(const std::string& program, const std::vector<std::string>& args, const std::string& folder,
                 const std::string& stdoutPath) {
    const pid_t pid = ::fork();
    if (pid == 0) BecomeRun(program, args, folder, stdoutPath);
    // Set here too, so that the group exists before the parent may signal it.
    if (pid > 0) ::setpgid(pid, pid);
    return pid;
}

std::string SignalName(int signal) {
    // The abbreviation comes without its "SIG", and is null for a number with no name.
    const char* abbrev = ::sigabbrev_np(signal);
    return abbrev ? std::string("SIG") + abbrev : "signal " + std::to_string(signal);
}

std::string LastLine(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return {};
    const off_t size = ::lseek(fd, 0, SEEK_END);
    // Of a 100000-byte file, reading starts at byte 34464.
    const off_t from = size > 65536 ? size - 65536 : 0;
    std::string text(static_cast<std::size_t>(size - from), '\0');
    const ssize_t n = ::pread(fd, text.data(), text.size(), from);
    ::close(fd);
    text.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    std::string line = text.substr(text.find_last_of('\n') == std::string::npos ? 0 : text.find_last_of('\n') + 1);
    if (line.starts_with("kelvane: ")) line.erase(0, std::strlen("kelvane: "));
    return line;
}

RunResult Judge(long long run, int waitStatus, bool timedOut, double timeout, const std::string& folder) {
    RunResult r;
    r.run = run;
    // Sized before the first return, so that a run without an outcome still fills its row's
    // columns with blanks.
    r.cells.assign(std::size(OUTCOME_COLUMNS) + std::size(MILESTONES), "");
    const std::string message = standin::EchoMessage(LastLine(folder + "/stderr")).substr(0, kMostMessage);
    // Asked before the signal: a run killed for its time ends by SIGKILL and would otherwise count
    // as a crash.
    if (timedOut) {
        r.ending = Ending::TimedOut;
        r.status = "timeout";
        r.reason = "no end after " + standin::FormatDouble(timeout) + " s (--timeout)";
        return r;
    }
    if (WIFSIGNALED(waitStatus)) {
        r.ending = Ending::Crashed;
        r.status = "crash " + SignalName(WTERMSIG(waitStatus));
        r.reason = "ended by " + SignalName(WTERMSIG(waitStatus)) + (message.empty() ? "" : " after: " + message);
        return r;
    }
    if (WIFEXITED(waitStatus) && WEXITSTATUS(waitStatus) == 0) {
        std::string text, problem, unread;
        // The problem names no folder: a row reads the same wherever the run flew.
        if (!ReadTextFile(folder + "/outcome", text, unread)) problem = "the run wrote no outcome";
        else if (OutcomeCells(text, r.cells, problem)) {
            r.status = "ok";
            return r;
        }
        // OutcomeCells may have filled some cells before it met the problem.
        r.cells.assign(r.cells.size(), "");
        r.ending = Ending::Failed;
        r.status = "error: " + problem;
        r.reason = problem;
        return r;
    }
    // A non-zero exit still counts as a crash when the message names a plug-in's signal. With no
    // message, exit status 126 gives "error: exit status 126".
    const std::string crash = CrashSignalIn(message);
    r.ending = crash.empty() ? Ending::Failed : Ending::Crashed;
    r.status = crash.empty() ? "error: " + (message.empty() ? "exit status " + std::to_string(WEXITSTATUS(waitStatus)) : message)
                             : "crash " + crash;
    r.reason = message.empty() ? r.status : message;
    return r;
}

}  // namespace kelvane::sweep
