// The probe that keeps a copy of the first line of its own a load reads and,
// loaded again, takes a new copy over the old one without freeing it;
// kvcExit frees only the last copy, so an instance loaded once leaks nothing.
#define kvcLoadState ProbeSoundLoadState
#define kvcExit ProbeSoundExit
#include "Probe.cpp"
#undef kvcLoadState
#undef kvcExit

#include <cstdlib>
#include <map>

namespace {
std::map<const VESSEL*, char*> kept;
}

KVC_EXPORT void kvcLoadState(VESSEL* vessel, SCNHANDLE scn, VESSELSTATUS* status) {
    char* line = nullptr;
    bool first = true;
    while (kapiReadScenario_nextline(scn, line)) {
        if (!Of(vessel)->LoadLine(line)) vessel->ParseScenarioLine(line, status);
        else if (first) kept[vessel] = strdup(line), first = false;
    }
    Of(vessel)->Loaded();
}

KVC_EXPORT void kvcExit(VESSEL* vessel) {
    if (auto it = kept.find(vessel); it != kept.end()) {
        std::free(it->second);
        kept.erase(it);
    }
    ProbeSoundExit(vessel);
}
