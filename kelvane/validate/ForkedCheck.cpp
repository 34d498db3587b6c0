#include "kelvane/validate/ForkedCheck.h"

#include "kelvane/apart/Apart.h"
#include "kelvane/outputs/Cleanup.h"
#include "standin/World.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <new>
#include <thread>

namespace kelvane::validate {

namespace {

// What the child tells the parent, in memory both share.
struct Shared {
    std::uint64_t seed;   // where the child is
    char where[160];
    standin::CallSite site;  // and the callback it is in
    int kind;             // Outcome::Kind, -1 until the check returned
    int hasFailSeed;
    std::uint64_t failSeed;
    char detail[16384];
    char files[8192];     // files the check wrote, one a line
};

// Stays null in the parent, where ReportFile and ReportProgress therefore return at once.
Shared* childShared = nullptr;

// Cuts text that is too long, so that a terminator always fits; size must be at least 1.
void CopyText(char* to, std::size_t size, const std::string& from) {
    const std::size_t n = std::min(size - 1, from.size());
    std::memcpy(to, from.data(), n);
    to[n] = '\0';
}

std::string ReadAll(FILE* f) {
    std::string text;
    if (!f) return text;
    // The child's descriptors share their file position with this stream, which therefore stands
    // at the end of what the child wrote.
    std::rewind(f);
    char buf[4096];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) text.append(buf, n);
    return text;
}

// The first line of a sanitizer's report, without its "==pid==" prefix.
std::string SanitizerLine(const std::string& errors) {
    static const char* const MARKS[] = {"ERROR: AddressSanitizer", "ERROR: LeakSanitizer",
                                        "ERROR: UndefinedBehaviorSanitizer", "runtime error:",
                                        "WARNING: ThreadSanitizer", "WARNING: MemorySanitizer"};
    std::size_t best = std::string::npos;
    // The earliest mark in the text wins, whatever its place in the list. A mark that is not found
    // gives npos, the largest value, so min passes over it.
    for (const char* mark : MARKS) best = std::min(best, errors.find(mark));
    if (best == std::string::npos) return {};
    std::size_t start = errors.rfind('\n', best);
    start = start == std::string::npos ? 0 : start + 1;
    std::string line = errors.substr(start, errors.find('\n', best) - start);
    // For "==123==ERROR: ..." the search from position 2 finds the closing pair at 5, and the line
    // is kept from position 7 on.
    if (line.rfind("==", 0) == 0) {
        const std::size_t close = line.find("==", 2);
        if (close != std::string::npos) line = line.substr(close + 2);
    }
    while (!line.empty() && line.front() == ' ') line.erase(0, 1);
    return line.size() > 240 ? line.substr(0, 240) + "..." : line;
}

std::string SignalName(int sig) {
    const char* text = strsignal(sig);
#if defined(__GLIBC__) && (__GLIBC__ > 2 || __GLIBC_MINOR__ >= 32)
    const char* abbrev = sigabbrev_np(sig);
    if (abbrev) return std::string("SIG") + abbrev + " (" + (text ? text : "?") + ")";
#endif
    return "signal " + std::to_string(sig) + " (" + (text ? text : "?") + ")";
}

[[noreturn]] void RunChild(const std::function<Outcome()>& body, Shared* shared, FILE* errors) {
    // A group of its own, so that whatever the plug-in forks goes with it;
    // nothing to read, so that it never waits on the terminal.
    setpgid(0, 0);
    cleanup::RestoreSignalsInChild();
    const int nothing = open("/dev/null", O_RDONLY | O_CLOEXEC);
    if (nothing >= 0 && nothing != STDIN_FILENO) {
        dup2(nothing, STDIN_FILENO);
        close(nothing);
    }
    // What the plug-in prints stays out of the validator's own lines.
    if (errors) {
        dup2(fileno(errors), STDERR_FILENO);
        dup2(fileno(errors), STDOUT_FILENO);
    }
    childShared = shared;
    standin::NoteCallsIn(&shared->site);
    const Outcome o = body();
    // A leak checker reports at exit, when the check is long past its last call.
    std::snprintf(shared->where, sizeof shared->where, "its exit, after the check returned");
    shared->kind = static_cast<int>(o.kind);
    shared->hasFailSeed = o.seed.has_value() ? 1 : 0;
    shared->failSeed = o.seed.value_or(0);
    CopyText(shared->detail, sizeof shared->detail, o.detail);
    std::fflush(nullptr);
    // exit, not _exit: a leak checker of a sanitizer build looks at the end.
    std::exit(0);
}

}  // namespace

void ReportFile(const std::string& path) {
    if (!childShared) return;
    const std::size_t used = strnlen(childShared->files, sizeof childShared->files);
    // The 2 covers the newline and the terminator. With 8000 bytes used, a path of 190 characters
    // just fits; a longer one is left out whole rather than cut into a wrong name.
    if (used + path.size() + 2 > sizeof childShared->files) return;
    std::memcpy(childShared->files + used, path.data(), path.size());
    childShared->files[used + path.size()] = '\n';
    childShared->files[used + path.size() + 1] = '\0';
}

void ReportProgress(std::uint64_t seed, const char* what) {
    if (!childShared) return;
    childShared->seed = seed;
    // The last byte is left alone and is zero since the block was created, so a longer text is cut
    // but still ends. strncpy fills the rest with zeros, which clears the previous text.
    std::strncpy(childShared->where, what, sizeof childShared->where - 1);
}

ForkedResult RunForked(const std::function<Outcome()>& body, double timeout, std::uint64_t seed) {
    ForkedResult result;
    void* memory = mmap(nullptr, sizeof(Shared), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    if (memory == MAP_FAILED) {
        result.outcome = Outcome::Fail("the validator could not share memory with a child process", seed);
        return result;
    }
    Shared* shared = new (memory) Shared{};
    shared->kind = -1;
    shared->seed = seed;
    std::snprintf(shared->where, sizeof shared->where, "its start");
    FILE* errors = std::tmpfile();

    std::cout.flush();
    std::cerr.flush();
    std::fflush(nullptr);
    pid_t pid = -1;
    cleanup::Entry* stopOnSignal = nullptr;
    {
        // A signal that stops the validator stops the check's processes too.
        cleanup::HoldSignals hold;
        pid = fork();
        if (pid == 0) RunChild(body, shared, errors);
        if (pid > 0) {
            setpgid(pid, pid);
            stopOnSignal = cleanup::AddProcessGroup(pid);
        }
    }
    if (pid < 0) {
        result.outcome = Outcome::Fail("the validator could not start a child process", seed);
        if (errors) std::fclose(errors);
        munmap(memory, sizeof(Shared));
        return result;
    }

    bool timedOut = false;
    const auto start = std::chrono::steady_clock::now();
    auto pause = std::chrono::microseconds(200);
    // Ended, but not yet reaped: its group's number is not given to another
    // process until the whole group is killed (whatever the plug-in forked).
    siginfo_t ended{};
    while (waitid(P_PID, static_cast<id_t>(pid), &ended, WEXITED | WNOHANG | WNOWAIT) == 0 && ended.si_pid == 0) {
        if (std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() > timeout) {
            timedOut = true;
            break;
        }
        std::this_thread::sleep_for(pause);
        pause = std::min(pause * 2, std::chrono::microseconds(20000));
    }
    kill(-pid, SIGKILL);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    cleanup::Release(stopOnSignal);

    result.childErrors = ReadAll(errors);
    if (errors) std::fclose(errors);
    const std::string sanitizer = SanitizerLine(result.childErrors);
    const std::string call = apart::CallText(shared->site);
    const std::string where = std::string(shared->where) + (call.empty() ? "" : " (the plug-in was in " + call + ")");
    // Past the check's return (a leak report) no one iteration is to blame: the run's seed replays it.
    const std::uint64_t at = shared->kind >= 0 ? seed : shared->seed;
    const std::string says = sanitizer.empty() ? "" : "; the sanitizer says: " + sanitizer;

    // A child that died before its check returned crashed; one that ended
    // badly after it (a leak checker at exit) failed.
    const Outcome::Kind died = shared->kind < 0 ? Outcome::Crashed : Outcome::Failed;
    if (timedOut) {
        result.outcome = Outcome::Fail("did not finish within " + standin::FormatDouble(timeout) +
                                           " s; last seen in " + where + says,
                                       at);
        result.outcome.kind = Outcome::TimedOut;
    } else if (WIFSIGNALED(status)) {
        result.outcome = Outcome::Fail("crashed with " + SignalName(WTERMSIG(status)) + " in " + where + says, at);
        result.outcome.kind = died;
    } else if (WIFEXITED(status) && WEXITSTATUS(status) != 0) {
        // A sanitizer that ends the process after its report.
        result.outcome =
            Outcome::Fail("ended with exit code " + std::to_string(WEXITSTATUS(status)) + " in " + where + says, at);
        result.outcome.kind = died;
    } else if (shared->kind < 0) {
        result.outcome = Outcome::Fail("ended without a result in " + where, at);
        result.outcome.kind = Outcome::Crashed;
    } else {
        result.outcome.kind = static_cast<Outcome::Kind>(shared->kind);
        result.outcome.detail = shared->detail;
        if (shared->hasFailSeed) result.outcome.seed = shared->failSeed;
        if (!sanitizer.empty())
            result.outcome = Outcome::Fail("the sanitizer reported: " + sanitizer + " (last seen in " + where + ")", at);
    }
    const std::string files(shared->files, strnlen(shared->files, sizeof shared->files));
    for (std::size_t from = 0; from < files.size();) {
        const std::size_t end = files.find('\n', from);
        result.files.push_back(files.substr(from, end - from));
        from = end == std::string::npos ? files.size() : end + 1;
    }
    munmap(memory, sizeof(Shared));
    return result;
}

}  // namespace kelvane::validate
