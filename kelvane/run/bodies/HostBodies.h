// The host's own bodies: vessels of a class without a plug-in take the
// make-up of their class (bodies/BodyClasses.h).
#pragma once

#include "kelvane/physics/Body.h"

namespace kelvane {

/// Masses, propellant (the level it carries, of its class's capacity), size,
/// drag and rest height of the body's class.
void SetUpHostBody(KvObject& object, Body& body);

}  // namespace kelvane
