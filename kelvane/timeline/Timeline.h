// The timeline on stdout: one line per thing that happened, with the
// simulation time it happened at, and the staging marks for the plot.
#pragma once

#include "kelvane/outputs/Outputs.h"

#include <ostream>
#include <string>
#include <vector>

namespace kelvane {

class Timeline {
public:
    explicit Timeline(std::ostream* out) : out_(out) {}
    /// "<t with 3 decimals, 10 wide>  <vessel>: <text>"
    void Add(double t, const std::string& vessel, const std::string& text);
    /// A mark on the plot; `vessel` is whose event it is, empty where the label names it.
    void Mark(double t, const std::string& label, const std::string& vessel = {}) { marks_.push_back({t, label, vessel}); }
    const std::vector<StagingMark>& Marks() const { return marks_; }
    long long Lines() const { return lines_; }

private:
    std::ostream* out_;
    std::vector<StagingMark> marks_;
    long long lines_ = 0;
};

/// The text of a time as the timeline prints it.
std::string TimeText(double t);

/// "1 step", "230000 steps": the count with the word for one or for more.
std::string Count(long long n, const std::string& one, const std::string& many);

}  // namespace kelvane
