// What `kelvane run` is asked to do.
#pragma once

#include "kelvane/trace/TraceLimit.h"

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace kelvane {

struct RunOptions {
    std::string scenarioPath;
    std::string eventsPath;                ///< empty: no script
    std::vector<std::string> moduleFolders;  ///< searched first, in this order
    bool defaultModules = true;            ///< then <program folder>/../modules
    std::optional<double> until;           ///< s; default: 10 s after the last event, or 60 s
    std::optional<double> step;            ///< s; default: the scenario's STEP
    std::string savePath;
    std::string tracePath;
    std::uint64_t traceLimit = DEFAULT_TRACE_LIMIT;  ///< bytes the trace may reach
    std::string telemetryPath;
    std::string plotPath;
    std::string outcomePath;               ///< the focus vessel's end state and the marks (sweep/Outcome.h)
    double sampleInterval = 1;             ///< s between telemetry samples
    bool progress = false;                 ///< a progress bar on stderr
    std::ostream* warnings = nullptr;      ///< one line per warning (stderr); null: none shown
    std::optional<double> timeout;         ///< s of wall clock the flight apart may take; none: no limit
};

/// The longest --timeout, about eleven days.
inline constexpr double MAX_TIMEOUT_SECONDS = 1e6;

/// The most steps one run may take: at the launch mission's pace about a
/// quarter of an hour, and 115 days of simulated time in steps of 0.01 s.
inline constexpr double MAX_RUN_STEPS = 1e9;

/// About what a telemetry row takes, for the warning before a run whose file
/// would pass 1 GB: the sample missions' rows take from 88 bytes (a booster
/// at rest) to 141 (the tank falling).
inline constexpr double TELEMETRY_ROW_BYTES = 100;

}  // namespace kelvane
