// Joint motions of the arm: the joint-move rule, the step sizes, the stow
// sequence and the per-step advance of armProc.
#include "mechanisms/ArmJoints.h"
#include "mechanisms/MeshRotation.h"

namespace corvanta {

namespace {

void BeginJointMotion(ShuttleVessel& s, int joint, double target) {
    s.armJoint = joint;
    s.armTarget = target;
    s.StartArmMove();
}

}  // namespace

void ShuttleVessel::StartArmMove() {
    armProcShown = 0;
    armProc = 0;
    RegisterArmAnim();
}

void ShuttleVessel::RegisterArmAnim() {
    if (armMoving) return;
    armMoving = true;
    RegisterAnimation();
}

bool ShuttleVessel::RequestJointMove(int joint, int direction) {
    if (joint < 0 || joint >= ARM_JOINT_COUNT || direction == 0 || armMoving) return false;
    // A new motion restarts armProc from 0, so whatever of the last one no
    // frame has shown yet (steps without frames, or no visual) goes into
    // armAngle first, and the limits see the angle it reached.
    ShowArmMotion(*this);
    const ArmJoint& limits = ARM_JOINTS[joint];
    const bool inside = direction > 0 ? armAngle[joint] + armStep < limits.upper
                                      : armAngle[joint] - armStep > limits.lower;
    if (!inside) return false;
    BeginJointMotion(*this, joint, direction > 0 ? armStep : -armStep);
    return true;
}

void ShuttleVessel::CycleArmStep() {
    if (armStep == ARM_STEP_LARGE)
        armStep = ARM_STEP_MEDIUM;
    else if (armStep == ARM_STEP_MEDIUM)
        armStep = ARM_STEP_SMALL;
    else if (armStep == ARM_STEP_SMALL)
        armStep = ARM_STEP_LARGE;
}

// Each joint goes back in one motion of its whole angle; a residue of the
// single-precision increments is driven back by the next motion.
void ShuttleVessel::StepArmStow() {
    if (!armStowing) return;
    if (!armMoving) ShowArmMotion(*this);  // as for a joint move
    for (int j : ARM_STOW_ORDER) {
        if (armAngle[j] == 0) continue;
        if (armMoving) return;
        // An angle that rounds to 0 in single precision would take frames that
        // add nothing to it, forever: the joint ends at 0 at once.
        if (static_cast<float>(armAngle[j]) == 0) {
            armAngle[j] = 0;
            continue;
        }
        BeginJointMotion(*this, j, -armAngle[j]);
        return;
    }
    armStowing = false;
}

// As with the doors, the step that reaches the target clamps and stays
// registered; the next one unregisters.
void ShuttleVessel::StepArm() {
    if (!armMoving) return;
    const double d = kapiGetSimStep() * ARM_JOINT_RATE;
    if (armDone) {
        armDone = false;
        armMoving = false;
        UnregisterAnimation();
        return;
    }
    if (armTarget < 0) {
        armProc -= d;
        if (armProc <= armTarget) {
            armProc = armTarget;
            armDone = true;
        }
    } else {
        armProc += d;
        if (armProc >= armTarget) {
            armProc = armTarget;
            armDone = true;
        }
    }
}

// The new visual shows the stowed pose and is posed once from armAngle, so
// the part of the motion no frame has shown is added here, without turning
// anything; the arm section then finds nothing to show.
void ShuttleVessel::PrepareArmForNewVisual() {
    if (armProc == armProcShown) return;
    armAngle[armJoint] += static_cast<double>(static_cast<float>(armProc - armProcShown));
    armProcShown = armProc;
}

}  // namespace corvanta
