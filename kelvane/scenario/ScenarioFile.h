// Scenario files of the headless host (the format is in docs/reference.md):
// settings lines, then one block per vessel, VESSEL <name> <class> ... END.
// Reading checks the file's own structure; the lines inside a block are the
// vessel's (the host's and its module's) and are judged when it loads.
#pragma once

#include "standin/World.h"

#include <string>
#include <vector>

namespace kelvane {

/// The longest step a run may take (s), from `STEP` or `--step`: a host
/// that moves its bodies by Euler steps has long lost them before this.
inline constexpr double MAX_STEP_SECONDS = 1e6;

struct ScenarioSettings {
    double step = 0.01;      ///< s
    int flightModel = 1;
    std::string focus;       ///< empty: the first vessel with a plug-in, else the first vessel
    bool visual = true;      ///< the focus vessel has a visual
};

struct VesselBlock {
    std::string name;
    std::string className;
    int line = 0;                           ///< of its VESSEL line
    std::vector<KvScenario::Line> lines;    ///< blanks and comments dropped, leading blanks removed
};

struct ScenarioFile {
    std::string path;
    ScenarioSettings settings;
    int focusLine = 0;  ///< of the FOCUS line, 0 without one
    std::vector<VesselBlock> vessels;
};

/// Reads `text` as the scenario file `fileName`; false with "file:line: problem".
bool ParseScenario(const std::string& text, const std::string& fileName, ScenarioFile& out, std::string& error);
bool ReadScenarioFile(const std::string& path, ScenarioFile& out, std::string& error);

/// One vessel's block as it is saved: its lines in the order they were written.
struct SavedVessel {
    std::string name;
    std::string className;
    std::vector<std::string> lines;
};
std::string ScenarioText(const ScenarioSettings& settings, const std::vector<SavedVessel>& vessels);

/// The whole text of a file; false with "file: cannot open (reason)".
bool ReadTextFile(const std::string& path, std::string& text, std::string& error);

}  // namespace kelvane
