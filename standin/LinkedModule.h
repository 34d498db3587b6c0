// The callbacks of a module linked into the program itself (the tests and
// the fuzzers link the plug-in's code rather than load it).
#pragma once

#include "host/ModuleCallbacks.h"
#include "standin/Driver.h"

namespace standin {

inline Callbacks LinkedCallbacks() {
    return {&kvcInit,     &kvcExit,    &kvcSetClassCaps,  &kvcLoadState,       &kvcSaveState,
            &kvcTimestep, &kvcAnimate, &kvcVisualCreated, &kvcVisualDestroyed, &kvcConsumeKey};
}

}  // namespace standin
