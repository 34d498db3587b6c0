#include "kelvane/fly/Fly.h"

#include "kelvane/apart/Apart.h"
#include "kelvane/fly/Recorder.h"
#include "kelvane/fly/Session.h"
#include "kelvane/outputs/Cleanup.h"
#include "standin/Echo.h"

#include <curses.h>
#include <term.h>
#include <termios.h>
#include <unistd.h>

#include <cmath>
#include <csignal>
#include <cstdio>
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
        return "--warp: the warp factor must be from 0.1 to 1000000";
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
    struct sigaction forward {}, before[std::size(FORWARDED)];
    forward.sa_handler = Forward;
    sigemptyset(&forward.sa_mask);
    for (std::size_t i = 0; i < std::size(FORWARDED); ++i) sigaction(FORWARDED[i], &forward, &before[i]);
    apart::Watch watch;
    watch.keepStdin = true;  // the keys
    watch.started = [](pid_t pid) {
        sessionPid = pid;
        if (earlySignal) kill(pid, earlySignal);
    };
    watch.stopped = [] { return signalsSeen > 1; };
    // Only a session that said it ended (its record) is one that ended: a
    // plug-in's exit(0) ends the process with status 0 and no record.
    const apart::Ending ending = apart::FlyApart(
        [&]() {
            apart::Completion done;
            done.ok = FlySession(options, record, outputs) == 0;
            return done;
        },
        watch);
    sessionPid = 0;
    for (std::size_t i = 0; i < std::size(FORWARDED); ++i) sigaction(FORWARDED[i], &before[i], nullptr);

    if (ending.completed) {
        if (!ending.completion.ok) return 1;  // the session said why and dropped its outputs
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
    const std::string what = ending.problem.empty() ? apart::WhatHappened(ending) : ending.problem;
    std::cerr << "kelvane: " << standin::EchoMessage(what) << "; no output written\n";
    if (record.IsOpen()) {
        record.Note("the session ended here: " + standin::EchoMessage(what));
        if (record.Commit(error))
            std::cerr << "kelvane: the recording up to there is in " << options.recordPath << '\n';
        else
            std::cerr << "kelvane: " << standin::EchoMessage(error) << '\n';
    }
    return 1;
}

}  // namespace kelvane::fly
