#include "mechanisms/MeshRotation.h"

namespace corvanta {

// The arm first: its section may undo and pose meshes that the doors do not touch.
void ShuttleVessel::AnimateMechanisms() {
    ShowArmMotion(*this);
    ShowDoors(*this);
    ShowGear(*this);
}

}  // namespace corvanta
