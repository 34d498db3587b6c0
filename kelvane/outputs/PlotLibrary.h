// The plot drawing's library (libkelvaneplot.so, beside libkelvanestandin.so):
// loaded at the first plot a run asks for, so that PLplot and the libraries
// under it are not loaded by a run that draws none.
#pragma once

#include "kelvane/outputs/Outputs.h"
#include "kelvane/outputs/PlotLayout.h"

#include <cstddef>
#include <string>
#include <vector>

namespace kelvane {

struct PlotLibrary {
    /// Whether PLplot has this output driver (without it PLplot asks on stdin for another).
    bool (*driverInstalled)(const char* device);
    /// The plot into `file` on `device`; the caller checks what it wrote.
    void (*draw)(const char* device, const char* file, const std::vector<TelemetrySample>& samples,
                 const std::vector<StagingMark>& marks);
    LineLook (*lineLook)(std::size_t body);
    /// The page the draw entry would draw: its panels, lines, labels and legend.
    plot::Page (*layOut)(const std::vector<TelemetrySample>& samples, const std::vector<StagingMark>& marks);
};

/// Where the library is: the lib folder beside the program's bin folder (empty when the program's path is unknown).
std::string PlotLibraryPath();

/// The library, loaded once from the program's own lib folder; null with `error` set when it cannot be.
const PlotLibrary* LoadPlotLibrary(std::string& error);

}  // namespace kelvane

extern "C" const kelvane::PlotLibrary* kelvane_plot_library();
