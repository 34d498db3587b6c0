// Placeholders until the layout subsystem lands.
#include "layout/LiftCurve.h"
#include "module/ShuttleVessel.h"

namespace corvanta {
double LiftCoeff(double) { return 0; }
void ShuttleVessel::BuildVisuals(const VECTOR3&, bool, bool, bool) {}
void ShuttleVessel::AddTankMesh(const VECTOR3&) {}
void ShuttleVessel::AddBoosterMesh(const VECTOR3&) {}
void ShuttleVessel::AddRcsThrusters(const VECTOR3&) {}
}  // namespace corvanta
