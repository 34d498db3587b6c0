// The plug-in vessels' callbacks in a frame: kvcTimestep (step 3), a new
// visual where the meshes changed (step 4), kvcAnimate (step 5), and a
// vessel's visual shown and dropped. `current` names the vessel whose
// callback runs, for as long as it runs.
#pragma once

#include "kelvane/run/HostVessel.h"
#include "kelvane/timeline/Timeline.h"

#include <cstddef>
#include <vector>

namespace kelvane {

using Modules = std::vector<HostVessel*>;  ///< the plug-in vessels, in creation order

/// What steps 4 and 5 found when they last went over the plug-in vessels. A
/// mesh list changes, and an animation is registered, only with the world's
/// count of changes (standin::World::changes): while it and the vessels
/// stand, no visual needs rebuilding, and no vessel is animated where none was.
struct ModulesSeen {
    unsigned long long visualChanges = 0, animationChanges = 0;
    std::size_t visualModules = 0, animationModules = 0;  ///< none yet
    bool animating = false;
};

/// kvcTimestep(t) for every plug-in vessel in creation order; a vessel
/// created in this step waits for the next frame.
void StepModules(const Modules& modules, const standin::World& world, HostVessel*& current, double t);
/// A vessel whose meshes changed while it has a visual gets a new one
/// (kvcVisualDestroyed, a new visual, kvcVisualCreated), and the timeline says so.
void RebuildVisuals(const Modules& modules, const standin::World& world, HostVessel*& current, double t,
                    Timeline& timeline, ModulesSeen& seen);
/// kvcAnimate(t) for every plug-in vessel with an animation registered; one
/// created meanwhile is animated in this frame too.
void Animate(const Modules& modules, const standin::World& world, HostVessel*& current, double t, ModulesSeen& seen);

void ShowVisual(HostVessel& v, HostVessel*& current);
void DropVisual(HostVessel& v, HostVessel*& current);

}  // namespace kelvane
