// The sweep picture's drawing, in the plot library (libkelvaneplot.so) beside
// the flight plot's: histograms of a sweep's outcomes, and each varied number
// against the main outcomes.
#pragma once

#include <string>
#include <vector>

namespace kelvane {

/// One column of a sweep's rows that ended well: a value per such row, NaN where it has none.
struct SweepColumn {
    std::string name;
    std::vector<double> values;
};

struct SweepPlotLibrary {
    /// The picture into `file` on PLplot's `device`: a histogram of every
    /// outcome, then for every varied number its scatter against each of the
    /// main outcomes (at most four). The caller checks what it wrote.
    void (*draw)(const char* device, const char* file, const std::string& title, const std::vector<SweepColumn>& outcomes,
                 const std::vector<SweepColumn>& varied, const std::vector<SweepColumn>& main);
};

}  // namespace kelvane

extern "C" const kelvane::SweepPlotLibrary* kelvane_sweep_plot_library();
