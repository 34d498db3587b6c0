// The probe that, told of the end of a visual it no longer holds, waits for
// its own visual to end instead: forever.
#define kvcVisualDestroyed ProbeSoundVisualDestroyed
#include "Probe.cpp"
#undef kvcVisualDestroyed

#include <chrono>
#include <thread>

KVC_EXPORT void kvcVisualDestroyed(VESSEL* vessel, VISUALHANDLE vis, int count) {
    while (vis != Of(vessel)->visual) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ProbeSoundVisualDestroyed(vessel, vis, count);
}
