/*
 * Draws the table of a sweep's runs through a plotting library that is loaded at run time. Cells
 * of the runs that ended well become columns of numbers, sorted into outcomes, varied numbers and
 * the main outcomes worth a scatter. The library then draws into a temporary file, which is
 * published under the final name only once it is known to hold something.
 */
#include "kelvane/sweep/SweepPicture.h"

#include "kelvane/outputs/AtomicOutput.h"
#include "kelvane/outputs/Outputs.h"
#include "kelvane/outputs/PlotLibrary.h"
#include "kelvane/outputs/SweepPlotLibrary.h"
#include "standin/NumberText.h"

#include <dlfcn.h>
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>

namespace kelvane::sweep {

namespace {

// The outcomes each varied number is drawn against.
constexpr const char* kMainOutcomes[] = {"periapsis_km", "apoapsis_km", "inclination_deg", "mass_kg"};

// The static handle is set on the first call only, so a failed load is remembered too and not
// tried again in this process.
const SweepPlotLibrary* Library(std::string& error) {
    const std::string path = PlotLibraryPath();
    // Loaded once and kept, as the flight plot's library is (the same file).
    static void* handle = path.empty() ? nullptr : ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    using Entry = const SweepPlotLibrary* (*)();
    auto entry = handle ? reinterpret_cast<Entry>(::dlsym(handle, "kelvane_sweep_plot_library")) : nullptr;
    if (!entry) error = "the plotting library " + path + " has no sweep drawing";
    return entry ? entry() : nullptr;
}

// Each column takes the same rows in the same order, so entry i belongs to the same run in all of
// them and scatters can pair them by position. That is why a cell that is no number becomes NaN
// and is not left out. Rows need a cell for each column.
SweepColumn ColumnOf(const Table& table, std::size_t c) {
    SweepColumn col{table.columns[c], {}};
    for (const std::vector<std::string>& r : table.rows) {
        if (r[1] != "ok") continue;
        double v = std::numeric_limits<double>::quiet_NaN();
        if (!standin::ParseDouble(r[c], v)) v = std::numeric_limits<double>::quiet_NaN();
        col.values.push_back(v);
    }
    return col;
}

// False for a column without values, which is how a table with no "ok" row ends up without
// outcomes.
bool AnyFinite(const SweepColumn& c) {
    return std::any_of(c.values.begin(), c.values.end(), [](double v) { return std::isfinite(v); });
}

}  // namespace

bool WriteSweepPicture(const std::string& path, const Table& table, std::size_t firstVary, std::size_t firstOutcome,
                       const std::string& title, std::string& error) {
    std::vector<SweepColumn> outcomes, varied, main;
    for (std::size_t c = firstOutcome; c < table.columns.size(); ++c) {
        SweepColumn col = ColumnOf(table, c);
        if (!AnyFinite(col)) continue;  // a milestone no run reached
        // One with no spread would be a flat line in every scatter.
        double lo = std::numeric_limits<double>::infinity(), hi = -lo;
        // Starting from +infinity and -infinity, lo < hi holds only when two finite values differ;
        // a single value leaves them equal.
        for (double v : col.values)
            if (std::isfinite(v)) lo = std::min(lo, v), hi = std::max(hi, v);
        const bool spread = lo < hi;
        if (spread && std::find(std::begin(kMainOutcomes), std::end(kMainOutcomes), col.name) != std::end(kMainOutcomes))
            main.push_back(col);
        // The column is moved from here, so the copy into main has to come first.
        outcomes.push_back(std::move(col));
    }
    for (std::size_t c = firstVary; c < firstOutcome; ++c) varied.push_back(ColumnOf(table, c));
    if (outcomes.empty()) {
        error = "no run ended well";
        return false;
    }
    // Reached only when there is something to draw, so the library is not loaded for nothing.
    if (!PlotKindKnown(path, error)) return false;
    const SweepPlotLibrary* library = Library(error);
    if (!library) return false;
    AtomicOutput out;
    // The library opens its output by name, so the temporary file is created and closed before its
    // path is handed over.
    if (!out.Open(path, error) || !out.Close(error)) return false;
    library->draw("pngcairo", out.TempPath().c_str(), title, outcomes, varied, main);
    // The file's size shows whether drawing worked; an empty one returns before Publish.
    struct stat written {};
    if (::stat(out.TempPath().c_str(), &written) != 0 || written.st_size == 0) {
        error = FileError(path, "the plotting library wrote nothing");
        return false;
    }
    return out.Publish(error);
}

}  // namespace kelvane::sweep
