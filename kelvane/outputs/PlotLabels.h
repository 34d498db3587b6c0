// The event lines of a time axis and their labels in the strip above its
// panels: events within a few pixels of each other share a line, events
// closer than a label's width share a label, and the labels take rows so
// that none covers another and no lead rises through another's text.
#pragma once

#include "kelvane/outputs/PlotLayout.h"

#include <string>
#include <string_view>
#include <vector>

namespace kelvane::plot {

struct EventMarks {
    std::vector<double> lines;  ///< the times of the lines the panels draw
    std::vector<Label> labels;  ///< in the order of their lines
};

/// The marks within `time`; with `own`, those of that vessel and of no
/// vessel, its name left out (a vessel's panels of its own time); with
/// `several` plug-in vessels, a label names whose event it is.
EventMarks MarksOf(const std::vector<StagingMark>& marks, const Range& time, bool several, const std::string* own);

/// The parts with `between` between each two.
std::string Join(const std::vector<std::string>& parts, std::string_view between);

}  // namespace kelvane::plot
