// The scenario and script a sweep varies, read once, and each run's own
// copy of them with its drawn numbers written in place.
#pragma once

#include "kelvane/sweep/SweepFile.h"

#include <cstdint>
#include <string>
#include <vector>

namespace kelvane::sweep {

class RunInputs {
public:
    /// Reads the scenario and the script and finds every VARY's number in
    /// them; false with "sweep-file:line: problem" (or the scenario's own error).
    bool Load(const SweepFile& sweep, std::string& error);

    /// Run i's drawn numbers, one per VARY in the file's order.
    std::vector<double> Draws(std::uint64_t seed, std::uint64_t run) const;
    /// The scenario with those numbers written in.
    std::string ScenarioText(const std::vector<double>& drawn) const;
    /// Whether a run needs a script of its own (an event's time varies).
    bool OwnScript() const;
    /// The script with the drawn times written in, its events in time order again.
    std::string ScriptText(const std::vector<double>& drawn) const;

    const std::string& ScenarioBytes() const { return scenarioText_; }
    const std::string& ScriptBytes() const { return scriptText_; }
    /// The classes of the scenario's vessels, each once.
    const std::vector<std::string>& Classes() const { return classes_; }

private:
    struct Target {
        std::size_t line = 0;  ///< of the file's lines
        std::size_t word = 0;  ///< the word of the line that is written (0: an event's time)
    };
    const SweepFile* sweep_ = nullptr;
    std::string scenarioText_, scriptText_;
    std::vector<std::string> scenarioLines_, scriptLines_;
    std::vector<Target> targets_;  ///< one per VARY
    std::vector<std::string> classes_;
};

/// A line with its word `word` (0 the first) replaced, blanks between words made one.
std::string WithWord(const std::string& line, std::size_t word, const std::string& text);

}  // namespace kelvane::sweep
