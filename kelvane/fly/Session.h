// One flight from the terminal on the mission's frame loop: the clock runs at
// wall time times the warp; what the user types becomes events of the frame
// that comes next, and the record holds them in the order the mission applied
// them. Pausing, warping and looking change no simulation time.
#pragma once

#include "kelvane/fly/FlyOptions.h"
#include "kelvane/fly/Recorder.h"

namespace kelvane::fly {

/// Flies the session in this process; `record` is open when one is asked
/// for. Returns the exit code, the error (if any) on stderr once the
/// terminal is given back.
int FlySession(const FlyOptions& options, Recorder& record);

/// Asks a running session to end as if q was typed (signal-safe).
void RequestQuit();

}  // namespace kelvane::fly
