// The ten exported callbacks. Each works on the instance kvcInit returned.
#include "host/ModuleCallbacks.h"
#include "mechanisms/AnimateMechanisms.h"
#include "module/ShuttleVessel.h"
#include "staging/StagingSequence.h"

#include <new>

using corvanta::ShuttleVessel;

namespace {
ShuttleVessel* Shuttle(VESSEL* v) { return static_cast<ShuttleVessel*>(v); }
}  // namespace

VESSEL* kvcInit(VESSELHANDLE hVessel, int flightModel) {
    return new (std::nothrow) ShuttleVessel(hVessel, flightModel);
}

void kvcExit(VESSEL* vessel) { delete Shuttle(vessel); }

void kvcSetClassCaps(VESSEL*, SCNHANDLE) {}

void kvcLoadState(VESSEL* vessel, SCNHANDLE scn, VESSELSTATUS* status) { Shuttle(vessel)->LoadState(scn, status); }

void kvcSaveState(VESSEL* vessel, SCNHANDLE scn) { Shuttle(vessel)->SaveState(scn); }

namespace {

// After the staging: the placements, then the mechanisms, the gear last
// because it reads the configuration's drag. Out of line, since most steps
// of a flight have none of it and the step itself then keeps a smaller frame.
[[gnu::noinline]] void StepPlacementsAndMechanisms(ShuttleVessel* s, double simt) {
    if (s->spawn.payloadPending) s->PlaceReleasedPayload(simt);
    if (s->spawn.evaPending) s->PlaceEvaVessel(simt);
    if (s->doorMoving) s->StepDoor();
    if (s->armStowing) s->StepArmStow();
    if (s->armMoving) s->StepArm();
    if (s->gearMoving) s->StepGear();
}

}  // namespace

// The order of one simulation step: staging first, since it may change the
// configuration and spawn what the placements then move. Each operation with
// nothing to do is passed over on the flag it would return on, and one look
// at all six flags together (bitwise, without a branch each) passes over them
// at once.
void kvcTimestep(VESSEL* vessel, double simt) {
    ShuttleVessel* s = Shuttle(vessel);
    s->StepStaging(simt);
    if (s->spawn.payloadPending | s->spawn.evaPending | s->doorMoving | s->armStowing | s->armMoving | s->gearMoving)
        StepPlacementsAndMechanisms(s, simt);
}

void kvcAnimate(VESSEL* vessel, double) { Shuttle(vessel)->AnimateMechanisms(); }

// A count above 1 is another reference to a visual the module already knows.
void kvcVisualCreated(VESSEL* vessel, VISUALHANDLE vis, int count) {
    if (count > 1) return;
    ShuttleVessel* s = Shuttle(vessel);
    s->visual = vis;
    s->doorProcShown = 0;
    s->gearProcShown = 0;
    s->PrepareArmForNewVisual();
    s->AnimateMechanisms();
    s->ApplyArmTransforms();
}

void kvcVisualDestroyed(VESSEL* vessel, VISUALHANDLE, int) { Shuttle(vessel)->visual = nullptr; }

int kvcConsumeKey(VESSEL* vessel, const char* keystate) { return Shuttle(vessel)->ConsumeKey(keystate); }
