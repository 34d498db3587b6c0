// The manipulator arm: six joints moved one at a time, the stow that drives
// them back to 0, and the pose of the shuttle mesh's arm groups with the EVA
// platform and the grappled payload riding on its tip (angles rad).
#pragma once

#include "mechanisms/ArmJoints.h"
#include "mechanisms/Payload.h"
#include "mechanisms/ShuttleVisual.h"

namespace corvanta {

class Arm {
public:
    Arm(const VESSEL& vessel, const ShuttleVisual& visual, const Payload& payload);

    double angle[ARM_JOINT_COUNT] = {0, 0, 0, 0, 0, 0};  ///< indexed as ARM_JOINTS; 0 is the stowed pose
    int joint = 0;             ///< the joint of the current motion
    double proc = 0;           ///< angle moved so far in the current motion
    double procShown = 0;      ///< the part of proc already added to angle[joint]
    double target = 0;         ///< signed angle of the current motion
    double step = ARM_STEP_LARGE;  ///< angle of one key-started motion
    bool stowing = false;      ///< stow asked for and not finished
    bool moving = false;       ///< holds one animation registration
    bool done = false;         ///< the motion reached its target; the next step finishes
    bool evaPlatform = false;  ///< the EVA platform is mounted on the tip

    /// Begins a motion of `joint` by `target`, both set beforehand.
    void StartArmMove();
    void RegisterArmAnim();
    /// The joint-move rule: direction +1 or -1; false when refused.
    bool RequestJointMove(int j, int direction);
    /// The step-size cycle 10 -> 1 -> 0.1 -> 10 degrees.
    void CycleArmStep();
    void StepArmStow();
    void StepArm();

    /// The arm section of AnimateMechanisms: the change of proc since it was
    /// last shown goes into the joint's angle, between an undo and a pose.
    void ShowArmMotion();
    /// Poses the visual by the joint angles, or turns it back to the stowed pose.
    void ApplyArmTransforms() const;
    void UndoArmTransforms() const;
    /// The arm's part of preparing a new visual, before the mechanisms are shown on it.
    void PrepareArmForNewVisual();

private:
    void BeginJointMotion(int j, double angleToMove);

    const VESSEL& vessel_;
    const ShuttleVisual& visual_;
    const Payload& payload_;
};

}  // namespace corvanta
