#include "module/ShuttleVessel.h"

namespace corvanta {

void ShuttleVessel::AnimateMechanisms() {
    arm.ShowArmMotion();
    door.ShowDoors();
    gear.ShowGear();
}

}  // namespace corvanta
