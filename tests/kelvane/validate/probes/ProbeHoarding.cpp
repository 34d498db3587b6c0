// The probe that keeps a copy of each line of its own it cannot read, for a
// warning it never gives, and never lets go of it: every damaged block leaks.
#define kvcLoadState ProbeSoundLoadState
#include "Probe.cpp"
#undef kvcLoadState

#include <cstring>

namespace {
char* volatile unread = nullptr;  // each copy replaces the last one, which is lost
}

KVC_EXPORT void kvcLoadState(VESSEL* vessel, SCNHANDLE scn, VESSELSTATUS* status) {
    char* line = nullptr;
    while (kapiReadScenario_nextline(scn, line)) {
        if (std::strncmp(line, "ANTENNA", 7) == 0 && line[7 + std::strspn(line + 7, " \t0123456789.e+-")] != '\0')
            unread = strdup(line);
        if (!Of(vessel)->LoadLine(line)) vessel->ParseScenarioLine(line, status);
    }
    Of(vessel)->Loaded();
}
