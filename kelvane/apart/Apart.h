// A flight apart from what it must protect. The process that made the plan
// and reserved the outputs forks; the child loads the plug-ins and flies,
// writing into the reserved temporary files, and ends by sending a
// completion record through a pipe. Whatever else ends it (a signal, exit()
// or _exit() in a plug-in, an exception through a callback, a time-out), the
// parent has no record, names no output and says where the child was: the
// driver notes each call in memory both share (standin/CallSite.h).
#pragma once

#include "standin/CallSite.h"

#include <sys/types.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace kelvane::apart {

/// What a child that ended on its own sends back.
struct Completion {
    bool ok = false;
    std::string text;  ///< ok: what the parent prints (a summary, a report); else the error
    std::string written;  ///< one '0' or '1' an output: which the child wrote (RunOutputs::Written)
};

struct Watch {
    std::optional<double> timeout;  ///< s of wall clock; then the child is killed
    bool keepStdin = false;         ///< else the child reads /dev/null, and never waits on a terminal
    std::function<void(pid_t)> started;  ///< in the parent, once the child runs
    std::function<bool()> stopped;       ///< in the parent: whether it killed the child itself
};

struct Ending {
    bool completed = false;  ///< the record came and the child then exited with status 0
    Completion completion;
    int waitStatus = 0;
    bool timedOut = false;
    double timeout = 0;      ///< s, the limit it passed
    bool stopped = false;    ///< killed by the parent on the user's word (Watch::stopped)
    standin::CallSite site;  ///< where the child was when it ended
    bool threw = false;
    std::string thrown;      ///< the exception's what(), when it was a std::exception
    std::string problem;     ///< the child could not be started or watched
};

/// Runs `flight` in a child process and waits for it. The child's signals
/// are as the program started with (cleanup::RestoreSignalsInChild), it never
/// returns into the caller's frames (the outputs it holds a copy of stay the
/// parent's to name or drop), and it ends by exit(0) after its record, so that
/// a sanitizer's leak check still sees it. Signals that stop the program
/// (Ctrl-C) stop the child first (cleanup::AddChild).
Ending FlyApart(const std::function<Completion()>& flight, const Watch& watch);

/// A child that ended by one of the signals that stop a run (SIGINT,
/// SIGTERM, SIGHUP, SIGPIPE): that signal, else 0. The program then ends by
/// it, as the child would have.
int StoppingSignal(const Ending& e);

/// One line saying what happened to a child that did not complete: "plug-in
/// libX.so crashed (SIGSEGV) in kvcInit of vessel F at 0.000 s".
std::string WhatHappened(const Ending& e);

/// "kvcTimestep of vessel F at 12.340 s"; empty when no callback runs.
std::string CallText(const standin::CallSite& site);

/// "SIGSEGV" for SIGSEGV.
std::string SignalName(int sig);

}  // namespace kelvane::apart
