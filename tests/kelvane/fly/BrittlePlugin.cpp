// A vessel plug-in that crashes when the 7 key reaches it: the terminal must
// come back from kelvane fly all the same.
#include "host/KeyCodes.h"
#include "host/ModuleCallbacks.h"

#include <csignal>

VESSEL* kvcInit(VESSELHANDLE hVessel, int flightModel) { return new VESSEL(hVessel, flightModel); }
void kvcExit(VESSEL* vessel) { delete vessel; }
void kvcSetClassCaps(VESSEL*, SCNHANDLE) {}
void kvcLoadState(VESSEL* vessel, SCNHANDLE scn, VESSELSTATUS* status) {
    char* line = nullptr;
    while (kapiReadScenario_nextline(scn, line)) vessel->ParseScenarioLine(line, status);
}
void kvcSaveState(VESSEL* vessel, SCNHANDLE scn) { vessel->SaveDefaultState(scn); }
void kvcTimestep(VESSEL*, double) {}
void kvcAnimate(VESSEL*, double) {}
void kvcVisualCreated(VESSEL*, VISUALHANDLE, int) {}
void kvcVisualDestroyed(VESSEL*, VISUALHANDLE, int) {}
int kvcConsumeKey(VESSEL*, const char* keystate) {
    if (keystate[kelvane::keys::KEY_7] & kelvane::keys::KEY_DOWN) std::raise(SIGSEGV);
    return 0;
}
