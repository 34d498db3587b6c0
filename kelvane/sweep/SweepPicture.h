// The sweep's picture (a PNG): histograms of the outcomes, and each varied
// number against the main outcomes, over the runs that ended well.
#pragma once

#include "kelvane/sweep/Summary.h"

#include <string>

namespace kelvane::sweep {

/// Columns [firstVary, firstOutcome) of the table are the varied numbers,
/// those from firstOutcome on the outcomes. False with the problem (no run
/// ended well, the plot library cannot be loaded, nothing written).
bool WriteSweepPicture(const std::string& path, const Table& table, std::size_t firstVary, std::size_t firstOutcome,
                       const std::string& title, std::string& error);

}  // namespace kelvane::sweep
