// The probe whose new instances start with the antenna target the user last
// chose on any probe: state carried from one instance to the next.
#define kvcInit ProbeSoundInit
#define kvcConsumeKey ProbeSoundConsumeKey
#include "Probe.cpp"
#undef kvcInit
#undef kvcConsumeKey

namespace {
int lastChosen = 0;
}

KVC_EXPORT VESSEL* kvcInit(VESSELHANDLE hVessel, int flightModel) {
    VESSEL* v = ProbeSoundInit(hVessel, flightModel);
    if (v) Of(v)->target = lastChosen;
    return v;
}

KVC_EXPORT int kvcConsumeKey(VESSEL* vessel, const char* keystate) {
    const int taken = ProbeSoundConsumeKey(vessel, keystate);
    lastChosen = Of(vessel)->target;
    return taken;
}
