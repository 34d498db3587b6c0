// Arm, then doors, then gear; each section shows only what changed since it
// last showed. Inline for the callbacks: the host animates every frame while
// a mechanism moves, and most frames move one of the three, so the looks
// stand here and only a section with a change is called.
#pragma once

#include "mechanisms/MeshRotation.h"

namespace corvanta {

inline void ShuttleVessel::AnimateMechanisms() {
    if (armProc != armProcShown) ShowArmMotion(*this);
    if (doorProc != doorProcShown) ShowDoors(*this);
    if (gearProc != gearProcShown) ShowGear(*this);
}

}  // namespace corvanta
