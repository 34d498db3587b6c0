// The host's own bodies: vessels of a class without a plug-in take the
// make-up of their class (bodies/BodyClasses.h).
#pragma once

#include "kelvane/physics/Body.h"

namespace kelvane {

/// Masses, propellant (the level it carries, of its class's capacity), size,
/// drag and rest height of the body's class.
void SetUpHostBody(KvObject& object, Body& body);

/// The body's block: every line a host line, read as the host reads its own
/// (unrecorded) and applied. The first problem stays in block.error.
void ReadHostBodyLines(standin::World& world, VESSELHANDLE h, KvScenario& block);

}  // namespace kelvane
