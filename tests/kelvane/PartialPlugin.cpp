// A plug-in that lacks all but its first callback.
#include "host/ModuleCallbacks.h"

VESSEL* kvcInit(VESSELHANDLE, int) { return nullptr; }
