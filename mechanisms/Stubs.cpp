// Placeholders until the mechanisms subsystem lands.
#include "module/ShuttleVessel.h"

namespace corvanta {
// Run calls this for its key; the state stays as it is, yet ConsumeKey still returns 1, so the key
// counts as taken.
void ShuttleVessel::ToggleDoor() {}
void ShuttleVessel::ToggleGear() {}
void ShuttleVessel::RegisterDoorAnim() {}
void ShuttleVessel::RegisterGearAnim() {}
void ShuttleVessel::StepDoor() {}
void ShuttleVessel::StepGear() {}
void ShuttleVessel::AnimateMechanisms() {}
void ShuttleVessel::StartArmMove() {}
void ShuttleVessel::RegisterArmAnim() {}
void ShuttleVessel::StepArmStow() {}
void ShuttleVessel::StepArm() {}
void ShuttleVessel::ApplyArmTransforms() {}
void ShuttleVessel::UndoArmTransforms() {}
// False for any joint and direction. Run drops the result, so a joint key is consumed all the
// same.
bool ShuttleVessel::RequestJointMove(int, int) { return false; }
void ShuttleVessel::CycleArmStep() {}
void ShuttleVessel::PrepareArmForNewVisual() {}
}  // namespace corvanta
