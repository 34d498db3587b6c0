// A vessel plug-in that saves the keys down in each kvcConsumeKey call it had,
// one "KEYS" line each (scan codes in hex), so that a session test reads what
// reached it; that crashes when the 7 key reaches it, and hangs on H: the
// terminal must come back from kelvane fly all the same.
#include "host/KelvaneApi.h"
#include "host/KeyCodes.h"
#include "host/ModuleCallbacks.h"

#include <csignal>
#include <cstdio>
#include <string>
#include <vector>
#include <unistd.h>

namespace {
std::vector<std::string> calls;  // the scenario's one vessel
}

VESSEL* kvcInit(VESSELHANDLE hVessel, int flightModel) { return new VESSEL(hVessel, flightModel); }
void kvcExit(VESSEL* vessel) { delete vessel; }
void kvcSetClassCaps(VESSEL*, SCNHANDLE) {}
void kvcLoadState(VESSEL* vessel, SCNHANDLE scn, VESSELSTATUS* status) {
    char* line = nullptr;
    while (kapiReadScenario_nextline(scn, line)) vessel->ParseScenarioLine(line, status);
}
void kvcSaveState(VESSEL* vessel, SCNHANDLE scn) {
    vessel->SaveDefaultState(scn);
    for (const std::string& keys : calls) kapiWriteScenario_string(scn, "KEYS", keys.c_str());
}
void kvcTimestep(VESSEL*, double) {}
void kvcAnimate(VESSEL*, double) {}
void kvcVisualCreated(VESSEL*, VISUALHANDLE, int) {}
void kvcVisualDestroyed(VESSEL*, VISUALHANDLE, int) {}
int kvcConsumeKey(VESSEL*, const char* keystate) {
    if (keystate[kelvane::keys::KEY_7] & kelvane::keys::KEY_DOWN) std::raise(SIGSEGV);
    if (keystate[kelvane::keys::KEY_H] & kelvane::keys::KEY_DOWN)
        for (;;) pause();  // a signal's handler returns here
    std::string down;
    for (int code = 0; code < kelvane::keys::KEY_STATE_SIZE; ++code)
        if (keystate[code] & kelvane::keys::KEY_DOWN) {
            char hex[4];
            std::snprintf(hex, sizeof hex, "%02X", code);
            down += (down.empty() ? "" : " ") + std::string(hex);
        }
    calls.push_back(down);
    return 0;
}
