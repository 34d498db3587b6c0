// One flight from the terminal on the mission's frame loop: the clock runs at
// wall time times the warp; what the user types becomes events of the frame
// that comes next, and the record holds them in the order the mission applied
// them. Pausing, warping and looking change no simulation time.
#pragma once

#include "kelvane/fly/FlyOptions.h"
#include "kelvane/fly/Recorder.h"

namespace kelvane::fly {

/// Flies the session in this process; `record` is open when one is asked
/// for, `outputs` checked and reserved. Writes and closes the outputs, which
/// the caller renames into place. Returns the exit code, the error (if any)
/// on stderr once the terminal is given back; the outputs dropped then.
int FlySession(const FlyOptions& options, Recorder& record, RunOutputs& outputs);

/// Asks a running session to end as if q was typed (signal-safe).
void RequestQuit();

}  // namespace kelvane::fly
