// A vessel plug-in that is sound until the environment names a fault for one
// of its callbacks: WAYWARD_FAULT=<fault>@<callback>[#<n>], the fault on the
// n-th call of that callback (the first without #n). Unset, it passes every
// check of kelvane validate. The faults:
//   exit    std::exit(7): the atexit handlers run
//   exit0   std::exit(0): the same, with the status of success
//   _exit   _exit(7): nothing more runs
//   segv    a write through a null pointer
//   throw   an exception out of the callback
//   abort   std::abort()
//   spin    a loop that never ends, at full speed of one processor
//   sleep   a wait that never ends, using no processor
// For example WAYWARD_FAULT=spin@kvcInit hangs in the first instance made.
#include "host/ModuleCallbacks.h"

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>

namespace {

enum class Fault { None, Exit, ExitZero, QuickExit, Segv, Throw, Abort, Spin, Sleep };

struct FaultName {
    const char* name;
    Fault fault;
};

constexpr FaultName FAULTS[] = {
    {"exit", Fault::Exit},   {"exit0", Fault::ExitZero}, {"_exit", Fault::QuickExit}, {"segv", Fault::Segv},   {"throw", Fault::Throw},
    {"abort", Fault::Abort}, {"spin", Fault::Spin},       {"sleep", Fault::Sleep},
};

struct Chosen {
    Fault fault = Fault::None;
    std::string callback;
    long call = 1;
};

// What the environment asks for, read once.
const Chosen& Asked() {
    static const Chosen chosen = [] {
        Chosen c;
        const char* text = std::getenv("WAYWARD_FAULT");
        if (!text) return c;
        const std::string wanted = text;
        const std::size_t at = wanted.find('@'), hash = wanted.find('#');
        if (at == std::string::npos) return c;
        for (const FaultName& f : FAULTS)
            if (wanted.compare(0, at, f.name) == 0 && std::strlen(f.name) == at) c.fault = f.fault;
        c.callback = wanted.substr(at + 1, hash == std::string::npos ? std::string::npos : hash - at - 1);
        if (hash != std::string::npos) c.call = std::strtol(wanted.c_str() + hash + 1, nullptr, 10);
        return c;
    }();
    return chosen;
}

// Counts the calls of `callback` and commits the fault asked for at the one named.
void MaybeFail(const char* callback, long& calls) {
    const Chosen& c = Asked();
    if (c.fault == Fault::None || c.callback != callback || ++calls != c.call) return;
    switch (c.fault) {
        case Fault::Exit: std::exit(7);
        case Fault::ExitZero: std::exit(0);
        case Fault::QuickExit: _exit(7);
        case Fault::Segv: {
            volatile int* nowhere = nullptr;
            *nowhere = 1;
            break;
        }
        case Fault::Throw: throw std::runtime_error(std::string("a fault asked for in ") + callback);
        case Fault::Abort: std::abort();
        case Fault::Spin: {
            volatile unsigned long turns = 0;
            for (;;) turns = turns + 1;
        }
        case Fault::Sleep:
            for (;;) pause();
        case Fault::None: break;
    }
}

#define WAYWARD_CALL(name)      \
    static long name##Calls = 0; \
    MaybeFail(#name, name##Calls)

}  // namespace

VESSEL* kvcInit(VESSELHANDLE hVessel, int flightModel) {
    WAYWARD_CALL(kvcInit);
    return new VESSEL(hVessel, flightModel);
}
void kvcExit(VESSEL* vessel) {
    WAYWARD_CALL(kvcExit);
    delete vessel;
}
void kvcSetClassCaps(VESSEL*, SCNHANDLE) { WAYWARD_CALL(kvcSetClassCaps); }
void kvcLoadState(VESSEL* vessel, SCNHANDLE scn, VESSELSTATUS* status) {
    WAYWARD_CALL(kvcLoadState);
    char* line = nullptr;
    while (kapiReadScenario_nextline(scn, line)) vessel->ParseScenarioLine(line, status);
}
void kvcSaveState(VESSEL* vessel, SCNHANDLE scn) {
    WAYWARD_CALL(kvcSaveState);
    vessel->SaveDefaultState(scn);
}
void kvcTimestep(VESSEL*, double) { WAYWARD_CALL(kvcTimestep); }
void kvcAnimate(VESSEL*, double) { WAYWARD_CALL(kvcAnimate); }
void kvcVisualCreated(VESSEL*, VISUALHANDLE, int) { WAYWARD_CALL(kvcVisualCreated); }
void kvcVisualDestroyed(VESSEL*, VISUALHANDLE, int) { WAYWARD_CALL(kvcVisualDestroyed); }
int kvcConsumeKey(VESSEL*, const char*) {
    WAYWARD_CALL(kvcConsumeKey);
    return 0;
}
