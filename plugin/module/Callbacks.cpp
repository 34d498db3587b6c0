// The ten exported callbacks. Each works on the instance kvcInit returned.
#include "host/ModuleCallbacks.h"
#include "module/ShuttleVessel.h"

#include <new>

using corvanta::ShuttleVessel;

namespace {
ShuttleVessel& Shuttle(VESSEL* v) { return *static_cast<ShuttleVessel*>(v); }
}  // namespace

VESSEL* kvcInit(VESSELHANDLE hVessel, int flightModel) {
    return new (std::nothrow) ShuttleVessel(hVessel, flightModel);
}

void kvcExit(VESSEL* vessel) { delete static_cast<ShuttleVessel*>(vessel); }

void kvcSetClassCaps(VESSEL*, SCNHANDLE) {}

void kvcLoadState(VESSEL* vessel, SCNHANDLE scn, VESSELSTATUS* status) {
    Shuttle(vessel).commands.LoadState(scn, status);
}

void kvcSaveState(VESSEL* vessel, SCNHANDLE scn) { Shuttle(vessel).commands.SaveState(scn); }

// The order of one simulation step: staging first, since it may change the
// configuration and spawn what the placements then move; the mechanisms
// after it, the gear last because it reads the configuration's drag. Each
// operation decides by itself whether it has anything to do; most steps of a
// flight place and move nothing, so the six after the staging are passed over
// here on the flag each would return on.
void kvcTimestep(VESSEL* vessel, double simt) {
    ShuttleVessel& s = Shuttle(vessel);
    s.staging.StepStaging(simt);
    if (s.staging.spawn.payloadPending) s.staging.PlaceReleasedPayload(simt);
    if (s.staging.spawn.evaPending) s.staging.PlaceEvaVessel(simt);
    if (s.door.moving) s.door.StepDoor();
    if (s.arm.stowing) s.arm.StepArmStow();
    if (s.arm.moving) s.arm.StepArm();
    if (s.gear.moving) s.gear.StepGear();
}

void kvcAnimate(VESSEL* vessel, double) { Shuttle(vessel).AnimateMechanisms(); }

// A count above 1 is another reference to a visual the module already knows.
void kvcVisualCreated(VESSEL* vessel, VISUALHANDLE vis, int count) {
    if (count > 1) return;
    ShuttleVessel& s = Shuttle(vessel);
    s.visual.handle = vis;
    s.door.procShown = 0;
    s.gear.procShown = 0;
    s.arm.PrepareArmForNewVisual();
    s.AnimateMechanisms();
    s.arm.ApplyArmTransforms();
}

void kvcVisualDestroyed(VESSEL* vessel, VISUALHANDLE, int) { Shuttle(vessel).visual.handle = nullptr; }

int kvcConsumeKey(VESSEL* vessel, const char* keystate) { return Shuttle(vessel).commands.ConsumeKey(keystate); }
