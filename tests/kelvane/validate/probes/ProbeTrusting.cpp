// The probe that trusts its scenario line to hold a finite number: anything else aborts.
#define kvcLoadState ProbeSoundLoadState
#include "Probe.cpp"
#undef kvcLoadState

#include <cstdlib>

KVC_EXPORT void kvcLoadState(VESSEL* vessel, SCNHANDLE scn, VESSELSTATUS* status) {
    char* line = nullptr;
    while (kapiReadScenario_nextline(scn, line)) {
        if (std::strncmp(line, "ANTENNA ", 8) == 0 && !std::isfinite(std::strtod(line + 8, nullptr))) std::abort();
        if (!Of(vessel)->LoadLine(line)) vessel->ParseScenarioLine(line, status);
    }
    Of(vessel)->Loaded();
}
