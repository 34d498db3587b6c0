#include "mechanisms/MeshRotation.h"

namespace corvanta {

// Arm, then doors, then gear; each section shows only what changed since it last showed.
void ShuttleVessel::AnimateMechanisms() {
    ShowArmMotion(*this);
    ShowDoors(*this);
    ShowGear(*this);
}

}  // namespace corvanta
