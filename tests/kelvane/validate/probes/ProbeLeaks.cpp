// The probe whose kvcExit forgets to delete its instance: every vessel that goes leaks one.
#define kvcExit ProbeSoundExit
#include "Probe.cpp"
#undef kvcExit

KVC_EXPORT void kvcExit(VESSEL* vessel) {
    if (vessel) Of(vessel)->Stop();
}
