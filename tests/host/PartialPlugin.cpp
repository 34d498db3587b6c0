// A plug-in that lacks all but its first callback.
#include "host/ModuleCallbacks.h"

VESSEL* kvcInit(OBJHANDLE, int) { return nullptr; }
