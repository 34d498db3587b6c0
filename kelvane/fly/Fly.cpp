#include "kelvane/fly/Fly.h"

#include "kelvane/fly/Recorder.h"
#include "kelvane/fly/Session.h"
#include "kelvane/outputs/Cleanup.h"
#include "standin/Echo.h"

#include <curses.h>
#include <term.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <iostream>

namespace kelvane::fly {

namespace {

constexpr int FORWARDED[] = {SIGINT, SIGTERM, SIGHUP};

volatile pid_t sessionPid = 0;
volatile std::sig_atomic_t signalsSeen = 0;
volatile std::sig_atomic_t earlySignal = 0;  // came before the session had its id

// SIGINT, SIGTERM and SIGHUP sent to this process go on to the session,
// which ends as if q was typed. A second one stops a session that does not
// answer (a plug-in that hangs) at once: Ctrl-C twice.
void Forward(int sig) {
    signalsSeen = signalsSeen + 1;
    if (sessionPid <= 0) {
        earlySignal = sig;
        return;
    }
    kill(sessionPid, signalsSeen > 1 ? SIGKILL : sig);
}

// The terminal as it was before the session: its modes, the main screen, the cursor.
void RestoreTerminal(const termios& saved) {
    tcsetattr(STDIN_FILENO, TCSANOW, &saved);
    int err = 0;
    if (setupterm(nullptr, STDOUT_FILENO, &err) != OK) return;
    for (const char* cap : {"sgr0", "rmkx", "cnorm", "rmcup"}) {
        const char* s = tigetstr(cap);
        if (s && s != reinterpret_cast<const char*>(-1)) putp(s);
    }
    std::fflush(stdout);
}

std::string SignalName(int sig) {
    const char* abbrev = sigabbrev_np(sig);
    return abbrev ? std::string("SIG") + abbrev : "signal " + std::to_string(sig);
}

}  // namespace

std::vector<OutputRequest> OutputsOf(const FlyOptions& o, bool withRecord) {
    std::vector<OutputRequest> out;
    auto add = [&](const char* what, const std::string& path, bool stream) {
        if (!path.empty()) out.push_back({"", what, path, false, stream, false});
    };
    if (withRecord) add("--record", o.recordPath, true);
    add("--save", o.savePath, false);
    add("--trace", o.tracePath, true);
    add("--timeline", o.timelinePath, true);
    return out;
}

std::vector<InputFile> InputsOf(const FlyOptions& o) {
    std::vector<InputFile> in{{"the scenario", o.scenarioPath}};
    if (!o.eventsPath.empty()) in.push_back({"the event script", o.eventsPath});
    return in;
}

std::string CheckOptions(const FlyOptions& o) {
    if (!(std::isfinite(o.warp) && o.warp >= WARPS[0] && o.warp <= WARPS[std::size(WARPS) - 1]))
        return "--warp: the warp factor must be from 0.1 to 1000";
    for (double t : o.pauseAt)
        if (!(std::isfinite(t) && t >= 0 && t <= 1e9)) return "--pause-at: a simulation time from 0 s to 1e9 s";
    // No output replaces an input or another output.
    RunOutputs outputs;
    std::string error;
    if (!outputs.Check(OutputsOf(o, true), InputsOf(o), error)) return error;
    return {};
}

int Fly(const FlyOptions& options) {
    const std::string problem = CheckOptions(options);
    if (!problem.empty()) {
        std::cerr << "kelvane: " << standin::EchoMessage(problem) << '\n';
        return 1;
    }
    if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
        std::cerr << "kelvane: fly needs a terminal on stdin and stdout (kelvane run flies a script without one)\n";
        return 1;
    }
    // The outputs are reserved and named here, so that whatever ends the
    // session's process, none is left half-written or under a temporary name.
    cleanup::InstallSignalHandlers();
    Recorder record;
    RunOutputs outputs;
    std::string error;
    if ((!options.recordPath.empty() && !record.Open(options.recordPath, options.scenarioPath, error)) ||
        !outputs.Check(OutputsOf(options, false), InputsOf(options), error) || !outputs.Reserve(error)) {
        std::cerr << "kelvane: " << standin::EchoMessage(error) << '\n';
        return 1;
    }
    termios saved{};
    tcgetattr(STDIN_FILENO, &saved);
    std::cout.flush();
    struct sigaction forward {}, before[std::size(FORWARDED)];
    forward.sa_handler = Forward;
    sigemptyset(&forward.sa_mask);
    for (std::size_t i = 0; i < std::size(FORWARDED); ++i) sigaction(FORWARDED[i], &forward, &before[i]);
    const pid_t pid = fork();
    if (pid < 0) {
        std::cerr << "kelvane: cannot start the session: " << std::strerror(errno) << '\n';
        return 1;
    }
    if (pid == 0) {
        // 3 for an error the session reported itself: a sanitizer's exit code
        // (1) or any other is the process failing, and the terminal is restored here.
        const int code = FlySession(options, record, outputs) == 0 ? 0 : 3;
        std::cout.flush();
        std::cerr.flush();
        std::fflush(nullptr);
        _exit(code);  // the recording and the outputs are the parent's to name
    }
    sessionPid = pid;
    if (earlySignal) kill(pid, earlySignal);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {}
    sessionPid = 0;
    const bool stopped = signalsSeen > 1;
    for (std::size_t i = 0; i < std::size(FORWARDED); ++i) sigaction(FORWARDED[i], &before[i], nullptr);

    if (WIFEXITED(status) && (WEXITSTATUS(status) == 0 || WEXITSTATUS(status) == 3)) {
        if (WEXITSTATUS(status) == 3) return 1;  // the session said why and dropped its outputs
        // Every output takes its name, or none does.
        const bool recording = record.IsOpen();
        if ((recording && !record.Close(error)) || !outputs.PublishAll(error) ||
            (recording && !record.Publish(error))) {
            record.Abandon();
            std::cerr << "kelvane: " << standin::EchoMessage(error) << '\n';
            return 1;
        }
        if (recording) std::cout << "kelvane: the session is recorded in " << options.recordPath << '\n';
        return 0;
    }
    RestoreTerminal(saved);
    outputs.AbandonAll();
    const std::string how = stopped                ? "did not answer and was stopped"
                            : WIFSIGNALED(status) ? "was ended by " + SignalName(WTERMSIG(status))
                                                  : "exited with status " + std::to_string(WEXITSTATUS(status));
    std::cerr << "kelvane: the flight " << how << (stopped ? " (a plug-in that hangs?)" : " (a crash in a plug-in?)")
              << '\n';
    if (record.IsOpen()) {
        record.Note("the flight " + how + " here");
        if (record.Commit(error))
            std::cerr << "kelvane: the recording up to there is in " << options.recordPath << '\n';
        else
            std::cerr << "kelvane: " << standin::EchoMessage(error) << '\n';
    }
    return 1;
}

}  // namespace kelvane::fly
