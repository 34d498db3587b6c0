// Joint motions of the arm: the joint-move rule, the step sizes, the stow
// sequence and the per-step advance of proc.
#include "mechanisms/Arm.h"

namespace corvanta {

Arm::Arm(const VESSEL& vessel, const ShuttleVisual& visual, const Payload& payload)
    : vessel_(vessel), visual_(visual), payload_(payload) {}

void Arm::BeginJointMotion(int j, double angleToMove) {
    joint = j;
    target = angleToMove;
    StartArmMove();
}

void Arm::StartArmMove() {
    procShown = 0;
    proc = 0;
    RegisterArmAnim();
}

void Arm::RegisterArmAnim() {
    if (moving) return;
    moving = true;
    vessel_.RegisterAnimation();
}

bool Arm::RequestJointMove(int j, int direction) {
    if (j < 0 || j >= ARM_JOINT_COUNT || direction == 0 || moving) return false;
    // A new motion restarts proc from 0, so whatever of the last one no
    // frame has shown yet (steps without frames, or no visual) goes into
    // angle first, and the limits see the angle it reached.
    ShowArmMotion();
    const ArmJoint& limits = ARM_JOINTS[j];
    const bool inside = direction > 0 ? angle[j] + step < limits.upper : angle[j] - step > limits.lower;
    if (!inside) return false;
    BeginJointMotion(j, direction > 0 ? step : -step);
    return true;
}

void Arm::CycleArmStep() {
    if (step == ARM_STEP_LARGE)
        step = ARM_STEP_MEDIUM;
    else if (step == ARM_STEP_MEDIUM)
        step = ARM_STEP_SMALL;
    else if (step == ARM_STEP_SMALL)
        step = ARM_STEP_LARGE;
}

// Each joint goes back in one motion of its whole angle; a residue of the
// single-precision increments is driven back by the next motion.
void Arm::StepArmStow() {
    if (!stowing) return;
    if (!moving) ShowArmMotion();  // as for a joint move
    for (int j : ARM_STOW_ORDER) {
        if (angle[j] == 0) continue;
        if (moving) return;
        // An angle that rounds to 0 in single precision would take frames that
        // add nothing to it, forever: the joint ends at 0 at once.
        if (static_cast<float>(angle[j]) == 0) {
            angle[j] = 0;
            continue;
        }
        BeginJointMotion(j, -angle[j]);
        return;
    }
    stowing = false;
}

// As with the doors, the step that reaches the target clamps and stays
// registered; the next one unregisters.
void Arm::StepArm() {
    if (!moving) return;
    const double d = kapiGetSimStep() * ARM_JOINT_RATE;
    if (done) {
        done = false;
        moving = false;
        vessel_.UnregisterAnimation();
        return;
    }
    if (target < 0) {
        proc -= d;
        if (proc <= target) {
            proc = target;
            done = true;
        }
    } else {
        proc += d;
        if (proc >= target) {
            proc = target;
            done = true;
        }
    }
}

// The new visual shows the stowed pose and is posed once from angle, so
// the part of the motion no frame has shown is added here, without turning
// anything; the arm section then finds nothing to show.
void Arm::PrepareArmForNewVisual() {
    if (proc == procShown) return;
    angle[joint] += static_cast<double>(static_cast<float>(proc - procShown));
    procShown = proc;
}

}  // namespace corvanta
