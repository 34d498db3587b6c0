// A vessel plug-in that fails on cue, for sweeps to meet: its scenario line
// "FAULT <x>" makes it crash (SIGSEGV) at its first step when x is above 0,
// and hang for good when x is above 1; at 0 or below it flies as a body of
// one tonne.
#include "host/ModuleCallbacks.h"

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

namespace {

struct Crashy : VESSEL {
    using VESSEL::VESSEL;
    double fault = 0;
};

Crashy* Self(VESSEL* v) { return static_cast<Crashy*>(v); }

}  // namespace

VESSEL* kvcInit(VESSELHANDLE hVessel, int flightModel) { return new Crashy(hVessel, flightModel); }
void kvcExit(VESSEL* vessel) { delete Self(vessel); }
void kvcSetClassCaps(VESSEL* vessel, SCNHANDLE) {
    vessel->SetSize(2);
    vessel->SetEmptyMass(1000);
}

void kvcLoadState(VESSEL* vessel, SCNHANDLE scn, VESSELSTATUS* status) {
    char* line = nullptr;
    while (kapiReadScenario_nextline(scn, line)) {
        if (std::strncmp(line, "FAULT ", 6) == 0) Self(vessel)->fault = std::strtod(line + 6, nullptr);
        else vessel->ParseScenarioLine(line, status);
    }
}

void kvcSaveState(VESSEL* vessel, SCNHANDLE scn) { vessel->SaveDefaultState(scn); }

void kvcTimestep(VESSEL* vessel, double) {
    const double fault = Self(vessel)->fault;
    while (fault > 1) ::pause();
    if (fault > 0) std::raise(SIGSEGV);
}
void kvcAnimate(VESSEL*, double) {}
void kvcVisualCreated(VESSEL*, VISUALHANDLE, int) {}
void kvcVisualDestroyed(VESSEL*, VISUALHANDLE, int) {}
int kvcConsumeKey(VESSEL*, const char*) { return 0; }
