// The manipulator arm's six joints: limits, rotation axes and reference
// points in the shuttle mesh's frame, and the shuttle mesh groups each turns.
#pragma once

#include "base/ModuleConstants.h"
#include "host/KelvaneApi.h"

namespace corvanta {

struct ArmJoint {
    const char* name;
    double lower, upper;  ///< rad; a key-started motion ends strictly inside them
    VECTOR3 axis;
    VECTOR3 ref;          ///< shuttle mesh frame (m)
    int firstGroup, lastGroup;  ///< shuttle mesh groups from the joint to the tip
};

inline constexpr int ARM_JOINT_COUNT = 6;

// Indexed as Arm::angle: 0 shoulder pitch ... 5 wrist roll.
inline constexpr ArmJoint ARM_JOINTS[ARM_JOINT_COUNT] = {
    {"SH_P", -2 * RAD, 145 * RAD, {1, 0, 0}, {-2.55, 1.5, 10.4186}, 51, 55},
    {"SH_Y", -180 * RAD, 180 * RAD, {0, 1, 0}, {-2.55, 1.5, 10.4186}, 51, 55},
    {"EL_P", -160 * RAD, 2 * RAD, {1, 0, 0}, {-2.55, 1.5, 3.5893}, 52, 54},
    {"WR_P", -120 * RAD, 120 * RAD, {1, 0, 0}, {-2.55, 1.5, -2.45965}, 53, 54},
    {"WR_Y", -120 * RAD, 120 * RAD, {0, 1, 0}, {-2.55, 1.5, -3.27446}, 53, 53},
    {"WR_R", -447 * RAD, 447 * RAD, {0, 0, -1}, {-2.55, 1.5, -3.27446}, 53, 53},
};

/// The order in which ApplyArmTransforms poses the joints: tip to base, the
/// shoulder's pitch before its yaw. UndoArmTransforms goes the other way.
inline constexpr int ARM_APPLY_ORDER[ARM_JOINT_COUNT] = {5, 4, 3, 2, 0, 1};
/// The order in which the stow drives the joints back to 0.
inline constexpr int ARM_STOW_ORDER[ARM_JOINT_COUNT] = {5, 4, 3, 2, 1, 0};

/// Joint rate (rad per second of simulation time).
inline constexpr double ARM_JOINT_RATE = 0.05;
/// The three step sizes of a key-started motion (rad).
inline constexpr double ARM_STEP_LARGE = 10 * RAD;
inline constexpr double ARM_STEP_MEDIUM = RAD;
inline constexpr double ARM_STEP_SMALL = 0.1 * RAD;

namespace arm_checks {
constexpr bool Within(const ArmJoint& inner, const ArmJoint& outer) {
    return inner.firstGroup >= outer.firstGroup && inner.lastGroup <= outer.lastGroup;
}
constexpr bool StowedPoseWithinLimits() {
    for (const ArmJoint& j : ARM_JOINTS)
        if (!(j.lower < 0 && 0 < j.upper)) return false;
    return true;
}
constexpr int ShuttleGroupCount() {
    int n = 0;
    for (const ArmJoint& j : ARM_JOINTS) n += j.lastGroup - j.firstGroup + 1;
    return n;
}
}  // namespace arm_checks

// A chain: every joint carries all that the joints nearer the tip carry, and
// lies no nearer the nose than they do.
static_assert(arm_checks::Within(ARM_JOINTS[5], ARM_JOINTS[4]) && arm_checks::Within(ARM_JOINTS[4], ARM_JOINTS[3]) &&
              arm_checks::Within(ARM_JOINTS[3], ARM_JOINTS[2]) && arm_checks::Within(ARM_JOINTS[2], ARM_JOINTS[0]) &&
              arm_checks::Within(ARM_JOINTS[0], ARM_JOINTS[1]) && arm_checks::Within(ARM_JOINTS[1], ARM_JOINTS[0]));
static_assert(ARM_JOINTS[5].ref.z <= ARM_JOINTS[4].ref.z && ARM_JOINTS[4].ref.z <= ARM_JOINTS[3].ref.z &&
              ARM_JOINTS[3].ref.z <= ARM_JOINTS[2].ref.z && ARM_JOINTS[2].ref.z <= ARM_JOINTS[0].ref.z &&
              ARM_JOINTS[0].ref.z == ARM_JOINTS[1].ref.z);
static_assert(arm_checks::ShuttleGroupCount() == 17);
static_assert(arm_checks::StowedPoseWithinLimits());

}  // namespace corvanta
