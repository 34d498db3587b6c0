// What `kelvane fly` is asked to do.
#pragma once

#include "kelvane/outputs/RunOutputs.h"
#include "kelvane/trace/TraceLimit.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kelvane::fly {

struct FlyOptions {
    std::string scenarioPath;
    std::string eventsPath;    ///< a script that plays along; empty: none
    std::string recordPath;    ///< the session as an event script; empty: none
    std::string savePath;      ///< the scenario at the end; empty: none
    std::string tracePath;     ///< every module call, as kelvane run writes it
    std::uint64_t traceLimit = DEFAULT_TRACE_LIMIT;  ///< bytes the trace may reach
    std::string timelinePath;  ///< the timeline and summary, as kelvane run prints them
    std::vector<std::string> moduleFolders;
    double warp = 1;
    std::vector<double> pauseAt;  ///< simulation times at which the flight pauses
};

/// The files a session writes, checked as kelvane run checks its own: the
/// recording among them or not (the program that starts the session keeps it).
std::vector<OutputRequest> OutputsOf(const FlyOptions& options, bool withRecord);
/// The files it reads, which no output may replace.
std::vector<InputFile> InputsOf(const FlyOptions& options);

/// The warp factors ] and [ step through.
inline constexpr double WARPS[] = {0.1, 0.2, 0.5, 1,   2,   5,   10,  20,  50,  100, 200, 500, 1e3, 2e3,
                                   5e3, 1e4, 2e4, 5e4, 1e5, 2e5, 5e5, 1e6};
/// Up to this warp every frame is one step of the scenario's length, as in
/// kelvane run, so that a recording replays byte for byte; above it, a frame
/// takes the steps owed at once while every body coasts.
inline constexpr double STEPWISE_WARP = 1000;

}  // namespace kelvane::fly
