// The plug-in vessels' callbacks in a frame: kvcTimestep (step 3), a new
// visual where the meshes changed (step 4), kvcAnimate (step 5), and a
// vessel's visual shown and dropped. `current` names the vessel whose
// callback runs, for as long as it runs.
#pragma once

#include "kelvane/run/HostVessel.h"
#include "kelvane/timeline/Timeline.h"

#include <vector>

namespace kelvane {

using Modules = std::vector<HostVessel*>;  ///< the plug-in vessels, in creation order

/// kvcTimestep(t) for every plug-in vessel in creation order; a vessel
/// created in this step waits for the next frame.
void StepModules(const Modules& modules, HostVessel*& current, double t);
/// A vessel whose meshes changed while it has a visual gets a new one
/// (kvcVisualDestroyed, a new visual, kvcVisualCreated), and the timeline says so.
void RebuildVisuals(const Modules& modules, HostVessel*& current, double t, Timeline& timeline);
/// kvcAnimate(t) for every plug-in vessel with an animation registered; one
/// created meanwhile is animated in this frame too.
void Animate(const Modules& modules, HostVessel*& current, double t);

void ShowVisual(HostVessel& v, HostVessel*& current);
void DropVisual(HostVessel& v, HostVessel*& current);

}  // namespace kelvane
