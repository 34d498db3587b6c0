// Placeholders until the staging subsystem lands.
#include "module/ShuttleVessel.h"
#include "staging/BoosterProfile.h"

namespace corvanta {
// Gives the profile's state at ignition whatever the time, no thrust and full propellant; both
// outputs are written, so callers may pass them uninitialised.
void BoosterProfile(double, double& f, double& p) { f = 0, p = 1; }
void ShuttleVessel::SetPadConfig() {}
void ShuttleVessel::EnterBoostConfig(double) {}
void ShuttleVessel::SetTankConfig() {}
void ShuttleVessel::SetShuttleConfig() {}
void ShuttleVessel::StepBoosterBurn(double) {}
void ShuttleVessel::SeparateBoosters(double) {}
void ShuttleVessel::SeparateTank() {}
void ShuttleVessel::ReleasePayload() {}
void ShuttleVessel::SpawnEvaVessel() {}
void ShuttleVessel::HandleShuttleRequests() {}
void ShuttleVessel::PlaceReleasedPayload(double) {}
void ShuttleVessel::PlaceEvaVessel(double) {}
// Touches neither config nor the request flags, so a sepRequest or evaRequest already set is still
// set after the step.
void ShuttleVessel::StepStaging(double) {}
}  // namespace corvanta
