// The shuttle alone serves the user's separation request (release the
// payload) and EVA request (send out the crew member), in that order.
#include "staging/Spawning.h"
#include "staging/Staging.h"

namespace corvanta {
namespace {

/// Hands the input focus to the vessel of that name, if there is one.
void FocusOn(const char* name) {
    if (VESSELHANDLE h = kapiGetVesselByName(name)) kapiSetFocusObject(h);
}

}  // namespace

void Staging::HandleShuttleRequests() {
    char name[NAME_SIZE];
    if (sepRequest) {
        if (!payload_.jettisoned) {
            ReleasePayload();
            payload_.jettisoned = true;
            SetShuttleConfig();  // again, now without the payload mesh
        }
        if (focusOnRelease) {
            ComposeSpawnName(name, vessel_.GetName(), "-Sat");
            FocusOn(name);
        }
    }
    if (evaRequest) {
        ComposeSpawnName(name, vessel_.GetName(), "-MMU");
        if (!kapiGetVesselByName(name)) SpawnEvaVessel();  // an existing one is reused
        FocusOn(name);
    }
    evaRequest = false;
}

}  // namespace corvanta
