// Step 2 of a frame, and the check that ends step 3: physics moves every
// body from t_(k-1) to t_k; after the modules' step, a body whose state left
// what a scenario may hold stops the run.
#pragma once

#include "kelvane/run/HostVessel.h"
#include "kelvane/timeline/Timeline.h"

#include <memory>
#include <string>
#include <vector>

namespace kelvane {

/// Every body one step of dt on to t; lift-offs, landings and the guidance's
/// news go to the timeline.
void MoveBodies(const VesselList& vessels, double dt, double t, Timeline& timeline);

/// False with the run's last words when a body's state, as a save would
/// write it, left the bounds of the host's vector lines.
bool StatesWithinBounds(const VesselList& vessels, double t, std::string& error);

}  // namespace kelvane
