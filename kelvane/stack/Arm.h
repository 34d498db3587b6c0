// The stack's manipulator arm as the host shows it: its joints' scenario
// keys, their short names and limits, and the step sizes the module cycles.
#pragma once

#include <cstddef>
#include <iterator>
#include <string_view>

namespace kelvane::stack {

struct ArmJoint {
    std::string_view key;   ///< its scenario line, the angle in radians
    std::string_view name;  ///< as the timeline, the screen and the plot show it
    double lowerDeg, upperDeg;
};
/// By joint index, as the keys 1 to 6 move them and the module saves them.
inline constexpr ArmJoint ARM_JOINTS[] = {
    {"ARM_SH_P", "SH_P", -2, 145},   {"ARM_SH_Y", "SH_Y", -180, 180}, {"ARM_EL_P", "EL_P", -160, 2},
    {"ARM_WR_P", "WR_P", -120, 120}, {"ARM_WR_Y", "WR_Y", -120, 120}, {"ARM_WR_R", "WR_R", -447, 447},
};
inline constexpr std::size_t JOINTS = std::size(ARM_JOINTS);

/// The joints' angles are saved in radians and shown in degrees.
inline constexpr double DEG_PER_RAD = 180 / 3.141592653589793;

/// The step sizes (deg) in the order the step key cycles them, from the one a new shuttle starts with.
inline constexpr double ARM_STEPS_DEG[] = {10, 1, 0.1};

/// The mesh a shuttle shows while its EVA platform is mounted.
inline constexpr std::string_view EVA_PLATFORM_MESH = "shuttle_eva_plat";

}  // namespace kelvane::stack
