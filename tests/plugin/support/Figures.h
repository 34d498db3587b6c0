// The shuttle stack's figures, written out for the tests as the design gives
// them. Tests compare the module with these, never with the module's own
// tables and constants, so that a wrong value in the module cannot slip into
// an expectation.
#pragma once

#include "host/KelvaneApi.h"

namespace figures {

/// Degrees to radians as the module must compute it: 3.14159265359 / 180.
inline constexpr double RAD = 0.017453292519944444;
inline constexpr double Deg(double degrees) { return degrees * RAD; }

/// Drag coefficients in the argument order of VESSEL::SetCW.
struct Drag {
    double zPos, zNeg, x, y;
};
inline constexpr Drag SHUTTLE_CW = {0.2, 0.5, 1.5, 1.5};
inline constexpr VECTOR3 SHUTTLE_CROSS_SECTIONS = {234.8, 389.1, 68.2};
inline constexpr Drag GEAR_CW_DELTA = {0.1, 0.1, 0.2, 0.2};
inline constexpr VECTOR3 GEAR_CS_DELTA = {10, 0, 3};

struct Touchdown {
    VECTOR3 pt1, pt2, pt3;
};
inline constexpr Touchdown STACK_TOUCHDOWN = {{0, -10, -53.3}, {-7, 7, -53.3}, {7, 7, -53.3}};
inline constexpr Touchdown GEAR_DOWN_TOUCHDOWN = {{0, -4, 17}, {-3.96, -5, -4.3}, {3.96, -5, -4.3}};
inline constexpr Touchdown GEAR_UP_TOUCHDOWN = {{0, -2.5, 14}, {-8, -2.8, -9}, {8, -2.8, -9}};

// Mesh offsets in the vessel frame (m).
inline constexpr VECTOR3 PAD_SHUTTLE_OFS = {0, 6.22, -7.795};
inline constexpr VECTOR3 PAD_TANK_OFS = {0, -1.91, 5.72};
inline constexpr VECTOR3 PAD_SRB1_OFS = {6.8, -1.91, -5.68};
inline constexpr VECTOR3 PAD_SRB2_OFS = {-6.8, -1.91, -5.68};
inline constexpr VECTOR3 TANKCFG_SHUTTLE_OFS = {0, 5.79, -9.185};
inline constexpr VECTOR3 TANKCFG_TANK_OFS = {0, -2.34, 4.33};
/// A booster's plume sits this far behind its mesh (m, along z).
inline constexpr double BOOSTER_PLUME_BEHIND = 21.8;

/// The arm's joints, indexed as armAngle; limits in degrees, reference points
/// and axes in the shuttle mesh's frame, the shuttle mesh groups each turns.
struct Joint {
    const char* name;
    double lowerDeg, upperDeg;
    VECTOR3 axis, ref;
    int firstGroup, lastGroup;
};
inline constexpr Joint ARM[6] = {
    {"SH_P", -2, 145, {1, 0, 0}, {-2.55, 1.5, 10.4186}, 51, 55},
    {"SH_Y", -180, 180, {0, 1, 0}, {-2.55, 1.5, 10.4186}, 51, 55},
    {"EL_P", -160, 2, {1, 0, 0}, {-2.55, 1.5, 3.5893}, 52, 54},
    {"WR_P", -120, 120, {1, 0, 0}, {-2.55, 1.5, -2.45965}, 53, 54},
    {"WR_Y", -120, 120, {0, 1, 0}, {-2.55, 1.5, -3.27446}, 53, 53},
    {"WR_R", -447, 447, {0, 0, -1}, {-2.55, 1.5, -3.27446}, 53, 53},
};
/// A pose is built tip to base, the shoulder's pitch before its yaw.
inline constexpr int ARM_POSE_ORDER[6] = {5, 4, 3, 2, 0, 1};
inline constexpr double ARM_RATE = 0.05;  ///< rad per second
inline constexpr VECTOR3 EVA_PLATFORM_OFS = {-2.59805, 1.69209, -5.15524};
inline constexpr int EVA_PLATFORM_GROUPS = 36;

/// One attitude thruster: position, exhaust direction and its mode entries
/// (mode, axis, sense), unused entries {-1, -1, -1}.
struct Thruster {
    VECTOR3 pos, dir;
    int modes[2][3];
};
inline constexpr Thruster THRUSTERS[27] = {
    {{0, 1.6, 17}, {0, 1, 0}, {{0, 0, 1}, {1, 1, 1}}},
    {{-0.4, 1.55, 17}, {0, 1, 0}, {{0, 0, 1}, {1, 1, 1}}},
    {{0.4, 1.55, 17}, {0, 1, 0}, {{0, 0, 1}, {1, 1, 1}}},
    {{-3.4, 1.6, -14.4}, {0, -1, 0}, {{0, 0, 1}, {1, 1, 0}}},
    {{3.4, 1.6, -14.4}, {0, -1, 0}, {{0, 0, 1}, {1, 1, 0}}},
    {{0, -2.5, 16}, {0, -1, 0}, {{0, 0, 0}, {1, 1, 0}}},
    {{-0.4, -2.5, 16}, {0, -1, 0}, {{0, 0, 0}, {1, 1, 0}}},
    {{0.4, -2.5, 16}, {0, -1, 0}, {{0, 0, 0}, {1, 1, 0}}},
    {{-3.4, 3.3, -14.4}, {0, 1, 0}, {{0, 0, 0}, {1, 1, 1}}},
    {{3.4, 3.3, -14.4}, {0, 1, 0}, {{0, 0, 0}, {1, 1, 1}}},
    {{-2, -0.6, 17.2}, {-0.174, -0.985, 0}, {{0, 2, 0}, {-1, -1, -1}}},
    {{2, -0.6, 17.2}, {0.174, -0.985, 0}, {{0, 2, 1}, {-1, -1, -1}}},
    {{1.9, -0.6, 17.6}, {0.174, 0.985, 0}, {{0, 2, 0}, {-1, -1, -1}}},
    {{-1.9, -0.6, 17.6}, {-0.174, 0.985, 0}, {{0, 2, 1}, {-1, -1, -1}}},
    {{-3.4, 1.5, -14}, {0, -1, 0}, {{0, 2, 0}, {-1, -1, -1}}},
    {{3.4, 1.5, -14}, {0, -1, 0}, {{0, 2, 1}, {-1, -1, -1}}},
    {{-3.4, 3.3, -14}, {0, 1, 0}, {{0, 2, 1}, {-1, -1, -1}}},
    {{3.4, 3.3, -14}, {0, 1, 0}, {{0, 2, 0}, {-1, -1, -1}}},
    {{-1.9, -0.6, 17.6}, {-1, 0, 0}, {{0, 1, 1}, {1, 0, 0}}},
    {{1.9, -0.6, 17.6}, {1, 0, 0}, {{0, 1, 0}, {1, 0, 1}}},
    {{-4, 2.5, -14.4}, {-1, 0, 0}, {{0, 1, 0}, {1, 0, 0}}},
    {{4, 2.5, -14.4}, {1, 0, 0}, {{0, 1, 1}, {1, 0, 1}}},
    {{0, 1.2, 18.2}, {0, 0, 1}, {{1, 2, 1}, {-1, -1, -1}}},
    {{-0.4, 1.15, 18.2}, {0, 0, 1}, {{1, 2, 1}, {-1, -1, -1}}},
    {{0.4, 1.15, 18.2}, {0, 0, 1}, {{1, 2, 1}, {-1, -1, -1}}},
    {{-3.4, 2.5, -15}, {0, 0, -1}, {{1, 2, 0}, {-1, -1, -1}}},
    {{3.4, 2.5, -15}, {0, 0, -1}, {{1, 2, 0}, {-1, -1, -1}}},
};

// Scan codes of the keys the module knows (standard PC set).
inline constexpr int KEY_1 = 0x02, KEY_2 = 0x03, KEY_3 = 0x04, KEY_4 = 0x05, KEY_5 = 0x06, KEY_6 = 0x07;
inline constexpr int KEY_7 = 0x08, KEY_8 = 0x09, KEY_9 = 0x0A, KEY_0 = 0x0B;
inline constexpr int KEY_E = 0x12, KEY_G = 0x22, KEY_J = 0x24, KEY_K = 0x25;
inline constexpr int LSHIFT = 0x2A, RSHIFT = 0x36, LCONTROL = 0x1D, RCONTROL = 0x9D;

/// The joint keys: digit keys 1 to 6 move joints 0 to 5, up plain and down with Shift.
struct JointKey {
    int code, joint;
};
inline constexpr JointKey JOINT_KEYS[6] = {{KEY_1, 0}, {KEY_2, 1}, {KEY_3, 2}, {KEY_4, 3}, {KEY_5, 4}, {KEY_6, 5}};

}  // namespace figures
