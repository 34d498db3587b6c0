// The probe that writes its position with printf: under a locale with a
// comma as decimal mark its line reads "ANTENNA 0,500000 1".
#define kvcSaveState ProbeSoundSaveState
#include "Probe.cpp"
#undef kvcSaveState

#include <cstdio>

KVC_EXPORT void kvcSaveState(VESSEL* vessel, SCNHANDLE scn) {
    vessel->SaveDefaultState(scn);
    char text[64];
    std::snprintf(text, sizeof text, "%f %d", Of(vessel)->position, Of(vessel)->target);
    kapiWriteScenario_string(scn, "ANTENNA", text);
}
