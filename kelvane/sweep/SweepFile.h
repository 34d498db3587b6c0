// Sweep files: what `kelvane sweep` flies. Text in the scenario files' style,
// '#' comments, one statement a line, paths relative to the file:
//
//   SCENARIO launch.scn
//   EVENTS launch.events
//   UNTIL 700
//   RUNS 200
//   SEED 11
//   VARY Kite POS 0 normal 0 50       the first number of Kite's POS line
//   VARY Kite PROPELLANT uniform 0.97 1
//   VARY EVENT 12 normal 590 0.5      the time of the event on line 12 of the script
//
// A VARY names a number on a vessel's line (a host or module line) by the
// vessel, the line's key and the index of the number among the words after
// the key (left out: 0); each run draws it anew and writes it in place.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace kelvane::sweep {

/// The most runs one sweep may fly, and the most numbers it may vary.
inline constexpr long long MAX_RUNS = 1'000'000;
inline constexpr std::size_t MAX_VARIES = 64;

enum class Distribution { Uniform, Normal };

struct Vary {
    int line = 0;           ///< of the sweep file
    bool event = false;     ///< the time of an event of the script, else a number on a vessel's line
    std::string vessel;     ///< a vessel's number: whose
    std::string key;        ///< and the key of its line
    int index = 0;          ///< the number's place among the words after the key
    int eventLine = 0;      ///< an event's: its line in the script
    Distribution distribution = Distribution::Uniform;
    double a = 0, b = 0;    ///< uniform: LO HI; normal: MEAN SD
    /// A normal cut to [lo, hi] (drawn again until inside); both infinite when not cut.
    double lo = 0, hi = 0;
    /// "Kite_POS_0", "EVENT_12": its column in runs.csv.
    std::string Column() const;
};

struct SweepFile {
    std::string path;
    std::string scenarioPath;  ///< as the file resolves it: relative to the sweep file's folder
    std::string eventsPath;    ///< empty: no script
    std::optional<double> until;
    long long runs = 100;
    unsigned long long seed = 1;
    std::vector<Vary> varies;
};

/// Reads `text` as the sweep file `fileName`; false with "file:line: problem".
bool ParseSweep(const std::string& text, const std::string& fileName, SweepFile& out, std::string& error);
bool ReadSweepFile(const std::string& path, SweepFile& out, std::string& error);

}  // namespace kelvane::sweep
