// The module's own scenario lines: each key with the format its value is
// read in and where the value goes, in the order LoadState tests them.
#pragma once

#include "base/ModuleConstants.h"
#include "commands/NumberText.h"
#include "mechanisms/Arm.h"
#include "mechanisms/Door.h"
#include "mechanisms/Gear.h"
#include "mechanisms/Payload.h"
#include "staging/Staging.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <limits>
#include <string_view>

namespace corvanta {

// What a loaded value may be. A number beyond its limits, infinite or not a
// number is refused as one too large for a double is: its target keeps what
// it held, and the line's later values are not read. So no scenario hands the
// host a value that no sound run would give it.

/// Any finite number: the time since booster ignition (s).
inline constexpr double FINITE_MAX = std::numeric_limits<double>::max();
/// Joint angles (rad): two whole turns either way. No joint's limits reach
/// beyond 447 degrees, and within two turns every stow motion ends within
/// about four minutes and every angle stays far inside single precision.
inline constexpr double ARM_ANGLE_LIMIT = 720 * RAD;
/// Payload offset and grapple point (m), each component: the bay is some
/// 18 m long; a kilometre is beyond any payload and keeps every sum of
/// offsets, points and positions far from overflow.
inline constexpr double PAYLOAD_POINT_LIMIT = 1000;
/// Payload mesh groups: real payload meshes have tens to a few hundred. With
/// the payload grappled, each arm frame turns every group once per joint to
/// undo the pose and once to apply it again, so at this bound a frame costs
/// at most 12,000 payload transforms; negative counts turn none.
inline constexpr std::int32_t SAT_MESH_GROUPS_MAX = 1000;

/// A door or gear position: finite, and clamped into 0 (closed, up) to 1.
inline bool ReadPosition(ValueScanner& in, double& out) {
    double v;
    if (!in.Double(v, -FINITE_MAX, FINITE_MAX)) return false;
    out = std::clamp(v, 0.0, 1.0);
    return true;
}
inline bool ReadPayloadPoint(ValueScanner& in, double& out) {
    return in.Double(out, -PAYLOAD_POINT_LIMIT, PAYLOAD_POINT_LIMIT);
}

/// Values that reach the vessel only after the block's last line; zero at the
/// start of every load.
struct HeldValues {
    double burnTime = 0;  ///< s since booster ignition
    std::int32_t jettisoned = 0;
    std::int32_t grappled = 0;
    VECTOR3 offset = {0, 0, 0};
    VECTOR3 grapple = {0, 0, 0};  ///< relative to the payload offset
};

/// Where the keys' values go: the parts' fields, or the held values.
struct LoadTargets {
    Staging& staging;
    Door& door;
    Gear& gear;
    Arm& arm;
    Payload& payload;
    HeldValues& held;
};

/// One key: its characters and the read of its value ("%d", "%d%lf", "%lf",
/// "%s" or "%lf%lf%lf"), which stops at the first value that does not parse.
struct ScenarioKey {
    std::string_view key;
    void (*read)(ValueScanner& in, LoadTargets& t);
};

/// The joint angles' keys, by joint index; SaveState writes them in this order.
inline constexpr const char* ARM_ANGLE_KEYS[ARM_JOINT_COUNT] = {"ARM_SH_P", "ARM_SH_Y", "ARM_EL_P", "ARM_WR_P", "ARM_WR_Y", "ARM_WR_R"};

template <int J>
void ReadArmAngle(ValueScanner& in, LoadTargets& t) {
    in.Double(t.arm.angle[J], -ARM_ANGLE_LIMIT, ARM_ANGLE_LIMIT);
}

// "SAT_GRAPPLED" comes before "SAT_GRAPPLE": every line that begins with the
// longer key also begins with the shorter one.
inline constexpr ScenarioKey SCENARIO_KEYS[] = {
    {"CONFIGURATION", [](ValueScanner& in, LoadTargets& t) { in.Int(t.staging.config); }},
    {"CARGODOOR", [](ValueScanner& in, LoadTargets& t) { in.Int(t.door.status) && ReadPosition(in, t.door.proc); }},
    {"GEAR", [](ValueScanner& in, LoadTargets& t) { in.Int(t.gear.status) && ReadPosition(in, t.gear.proc); }},
    {"SRB_IGNITION_TIME",
     [](ValueScanner& in, LoadTargets& t) { in.Double(t.held.burnTime, -FINITE_MAX, FINITE_MAX); }},
    {"SAT_JETTISONED", [](ValueScanner& in, LoadTargets& t) { in.Int(t.held.jettisoned); }},
    {"SAT_OFS_X", [](ValueScanner& in, LoadTargets& t) { ReadPayloadPoint(in, t.held.offset.x); }},
    {"SAT_OFS_Y", [](ValueScanner& in, LoadTargets& t) { ReadPayloadPoint(in, t.held.offset.y); }},
    {"SAT_OFS_Z", [](ValueScanner& in, LoadTargets& t) { ReadPayloadPoint(in, t.held.offset.z); }},
    {"SAT_NAME", [](ValueScanner& in, LoadTargets& t) { in.Token(t.payload.className, sizeof t.payload.className); }},
    {"SAT_MESH", [](ValueScanner& in, LoadTargets& t) { in.Token(t.payload.mesh, sizeof t.payload.mesh); }},
    {ARM_ANGLE_KEYS[0], ReadArmAngle<0>},
    {ARM_ANGLE_KEYS[1], ReadArmAngle<1>},
    {ARM_ANGLE_KEYS[2], ReadArmAngle<2>},
    {ARM_ANGLE_KEYS[3], ReadArmAngle<3>},
    {ARM_ANGLE_KEYS[4], ReadArmAngle<4>},
    {ARM_ANGLE_KEYS[5], ReadArmAngle<5>},
    {"SAT_GRAPPLED", [](ValueScanner& in, LoadTargets& t) { in.Int(t.held.grappled); }},
    {"SAT_GRAPPLE",
     [](ValueScanner& in, LoadTargets& t) {
         ReadPayloadPoint(in, t.held.grapple.x) && ReadPayloadPoint(in, t.held.grapple.y) &&
             ReadPayloadPoint(in, t.held.grapple.z);
     }},
    {"SAT_NMESH",
     [](ValueScanner& in, LoadTargets& t) {
         in.Int(t.payload.meshGroups, std::numeric_limits<std::int32_t>::min(), SAT_MESH_GROUPS_MAX);
     }},
};

static_assert(std::size(SCENARIO_KEYS) == 19);

/// No key may begin with an earlier one: the earlier would take its lines.
constexpr bool NoKeyShadowsALaterOne() {
    for (std::size_t i = 0; i < std::size(SCENARIO_KEYS); ++i)
        for (std::size_t j = i + 1; j < std::size(SCENARIO_KEYS); ++j)
            if (SCENARIO_KEYS[j].key.starts_with(SCENARIO_KEYS[i].key)) return false;
    return true;
}
static_assert(NoKeyShadowsALaterOne());

/// Keys are upper case; a line matches them in any letter case.
constexpr bool KeysAreUpperCase() {
    for (const auto& k : SCENARIO_KEYS)
        for (char c : k.key)
            if (c >= 'a' && c <= 'z') return false;
    return true;
}
static_assert(KeysAreUpperCase());

}  // namespace corvanta
