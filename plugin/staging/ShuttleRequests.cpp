// The shuttle alone serves the user's separation request (release the
// payload) and EVA request (send out the crew member), in that order.
#include "module/ShuttleVessel.h"
#include "staging/Spawning.h"

namespace corvanta {
namespace {

/// Hands the input focus to the vessel of that name, if there is one.
void FocusOn(const char* name) {
    if (VESSELHANDLE h = kapiGetVesselByName(name)) kapiSetFocusObject(h);
}

}  // namespace

void ShuttleVessel::HandleShuttleRequests() {
    char name[NAME_SIZE];
    if (sepRequest) {
        if (!satJettisoned) {
            ReleasePayload();
            satJettisoned = true;
            SetShuttleConfig();  // again, now without the payload mesh
        }
        if (focusOnRelease) {
            ComposeSpawnName(name, GetName(), "-Sat");
            FocusOn(name);
        }
    }
    if (evaRequest) {
        ComposeSpawnName(name, GetName(), "-MMU");
        if (!kapiGetVesselByName(name)) SpawnEvaVessel();  // an existing one is reused
        FocusOn(name);
    }
    evaRequest = false;
}

}  // namespace corvanta
