// A run's outcome: the focus vessel's state at the end and the times of the
// timeline's marks, as `kelvane run --outcome FILE` writes it and `kelvane
// sweep` reads it into a row. One "key value" line each, every number in its
// shortest text that reads back as the same double:
//
//   vessel Kite
//   time_s 700
//   periapsis_km 24.93...     apoapsis_km, inclination_deg, altitude_km, speed_mps, mass_kg
//   mark 132.01 SRB separation
#pragma once

#include <string>
#include <vector>

namespace kelvane {

class Mission;

namespace sweep {

/// The end state's columns, in the order of the outcome file and of runs.csv.
inline constexpr const char* OUTCOME_COLUMNS[] = {"periapsis_km", "apoapsis_km", "inclination_deg",
                                                  "altitude_km",  "speed_mps",   "mass_kg"};

/// A timeline mark that gets a column of its own: the first time it came.
struct Milestone {
    const char* mark;    ///< the mark's label
    const char* column;  ///< its column in runs.csv
};
inline constexpr Milestone MILESTONES[] = {
    {"ignition", "ignition_s"},
    {"SRB separation", "booster_separation_s"},
    {"main engine cut-off", "cutoff_s"},
    {"tank separation", "tank_separation_s"},
    {"circularisation", "circularisation_s"},
};

/// The outcome of a mission flown to its end.
std::string OutcomeText(const Mission& mission);

/// The row's cells an outcome file gives: the end state's columns, then the
/// milestones' (empty where the run had none); false with the problem.
bool OutcomeCells(const std::string& text, std::vector<std::string>& cells, std::string& problem);

}  // namespace sweep
}  // namespace kelvane
