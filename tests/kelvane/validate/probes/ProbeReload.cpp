// The probe whose loader adds the saved position to the one it has instead of
// taking it: a fresh instance loads right, a second load into the same one does not.
#define kvcLoadState ProbeSoundLoadState
#include "Probe.cpp"
#undef kvcLoadState

KVC_EXPORT void kvcLoadState(VESSEL* vessel, SCNHANDLE scn, VESSELSTATUS* status) {
    const double had = Of(vessel)->position;
    char* line = nullptr;
    while (kapiReadScenario_nextline(scn, line)) {
        if (!Of(vessel)->LoadLine(line)) vessel->ParseScenarioLine(line, status);
        else Of(vessel)->position = std::fmin(1.0, Of(vessel)->position + had);
    }
    Of(vessel)->Loaded();
}
