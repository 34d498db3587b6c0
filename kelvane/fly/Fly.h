// kelvane fly as a whole. The session runs in a child process (kelvane/apart),
// so that a plug-in that crashes, exits, throws or hangs takes only that
// process down: this one then gives the terminal back as it found it, says
// where the plug-in was, drops the outputs and keeps the recording up to
// there, which replays it. This process reserves every output before the
// session and names them after it, once the session sent its completion record.
#pragma once

#include "kelvane/fly/FlyOptions.h"

#include <string>

namespace kelvane::fly {

/// Checks the options; an empty string when they are sound.
std::string CheckOptions(const FlyOptions& options);
/// Flies; returns the exit code (0, or 1 with one line on stderr).
int Fly(const FlyOptions& options);

}  // namespace kelvane::fly
