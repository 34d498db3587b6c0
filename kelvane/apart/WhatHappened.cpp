/*
 * Puts how a child flight ended into one line for the user, from its Ending and the call site in
 * it. WhatHappened picks the phrase for the ending, then names the plug-in when a callback was
 * running. Call joins callback, vessel and simulation time, and CallText gives the same words
 * alone. Names and exception texts pass through standin::Echo before they enter the line.
 */
#include "kelvane/apart/Apart.h"

#include "standin/Echo.h"
#include "standin/NumberText.h"

#include <sys/wait.h>

#include <cstdio>

namespace kelvane::apart {

namespace {

std::string At(double simt) {
    char text[64];
    std::snprintf(text, sizeof text, "%.3f s", simt);
    return text;
}

std::string Call(const standin::CallSite& site) {
    const std::string vessel = site.VesselName();
    return std::string(standin::CallbackName(site.now.callback)) +
           (vessel.empty() ? "" : " of vessel " + standin::Echo(vessel)) + " at " + At(site.now.simt);
}

}  // namespace

std::string CallText(const standin::CallSite& site) {
    return site.now.callback == standin::Callback::None ? std::string() : Call(site);
}

std::string WhatHappened(const Ending& e) {
    const standin::CallSite& site = e.site;
    const std::string file = site.ModuleFile();
    // In a callback the plug-in is to blame; between them, the flight as a whole.
    const bool inPlugin = site.now.callback != standin::Callback::None;
    std::string how;
    // The order matters: a time-out ends in SIGKILL and an uncaught exception in _exit(1), so
    // testing the wait status first would report a crash or "exited (status 1)" in place of the
    // cause.
    if (e.timedOut)
        how = "did not end within " + standin::FormatDouble(e.timeout) + " s (--timeout) and was stopped";
    else if (e.stopped)
        how = "did not answer and was stopped";
    else if (e.threw)
        how = "threw an exception" + (e.thrown.empty() ? std::string() : " (what: " + standin::Echo(e.thrown, 300) + ")");
    else if (WIFSIGNALED(e.waitStatus))
        how = "crashed (" + SignalName(WTERMSIG(e.waitStatus)) + ")";
    else if (WIFEXITED(e.waitStatus))
        how = "exited (status " + std::to_string(WEXITSTATUS(e.waitStatus)) + ")";
    else
        how = "ended";
    if (inPlugin) return "plug-in " + standin::Echo(file) + " " + how + " in " + Call(site);
    std::string line = "the flight " + how + " outside the plug-ins' callbacks";
    if (site.now.module) line += " (the last: " + Call(site) + ", plug-in " + standin::Echo(file) + ")";
    return line;
}

}  // namespace kelvane::apart
