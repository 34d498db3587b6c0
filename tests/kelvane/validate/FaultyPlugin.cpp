// A vessel plug-in with the faults kelvane validate is there to find: it
// exports a helper besides the ten callbacks, the counter it saves grows with
// every save so that no state loads back the same, and its key handler
// crashes when more than three keys are down at once.
#include "host/ModuleCallbacks.h"

#include <csignal>
#include <cstdlib>
#include <cstring>

namespace {

struct Faulty : VESSEL {
    using VESSEL::VESSEL;
    long saves = 0;
};

Faulty* Self(VESSEL* v) { return static_cast<Faulty*>(v); }

}  // namespace

KVC_EXPORT int kvcFaultyHelper() { return 1; }

VESSEL* kvcInit(VESSELHANDLE hVessel, int flightModel) { return new Faulty(hVessel, flightModel); }
void kvcExit(VESSEL* vessel) { delete Self(vessel); }
void kvcSetClassCaps(VESSEL*, SCNHANDLE) {}

void kvcLoadState(VESSEL* vessel, SCNHANDLE scn, VESSELSTATUS* status) {
    char* line = nullptr;
    while (kapiReadScenario_nextline(scn, line)) {
        if (std::strncmp(line, "SAVES ", 6) == 0) Self(vessel)->saves = std::strtol(line + 6, nullptr, 10) % 1000000;
        else vessel->ParseScenarioLine(line, status);
    }
}

void kvcSaveState(VESSEL* vessel, SCNHANDLE scn) {
    vessel->SaveDefaultState(scn);
    kapiWriteScenario_int(scn, "SAVES", static_cast<int>(++Self(vessel)->saves));
}

void kvcTimestep(VESSEL*, double) {}
void kvcAnimate(VESSEL*, double) {}

void kvcVisualCreated(VESSEL*, VISUALHANDLE, int) {}

void kvcVisualDestroyed(VESSEL*, VISUALHANDLE, int) {}
int kvcConsumeKey(VESSEL*, const char* keystate) {
    int down = 0;
    for (int k = 0; k < 256; ++k) down += (keystate[k] & 0x80) != 0;
    if (down > 3) std::raise(SIGSEGV);
    return 0;
}
