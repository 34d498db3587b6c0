// Placeholders until the commands subsystem lands.
#include "module/ShuttleVessel.h"

namespace corvanta {
int ShuttleVessel::ConsumeKey(const char*) { return 0; }
void ShuttleVessel::ToggleEvaPlatform() {}
void ShuttleVessel::SaveState(SCNHANDLE) {}
void ShuttleVessel::LoadState(SCNHANDLE, VESSELSTATUS*) {}
}  // namespace corvanta
