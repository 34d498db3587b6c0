// The door and gear sections of AnimateMechanisms: mesh groups of the shuttle
// mesh turned through the change of position since the value last shown.
#include "mechanisms/MeshRotation.h"
#include "module/ModuleConstants.h"

namespace corvanta {

namespace {

inline constexpr double DOOR_FULL_ANGLE = 160 * RAD;

// Left door (91) and its radiator panels (94, 95) hinge on the left sill, the
// right ones mirrored on the right sill.
inline constexpr GroupRotation DOOR_ROTATIONS[] = {
    {91, 91, {-2.8, 1.35, 0}, {0, 0, 1}, 1.0f},
    {94, 94, {-2.8, 1.35, 0}, {0, 0, 1}, 0.9f},
    {95, 95, {-2.8, 1.35, 0}, {0, 0, 1}, 0.95f},
    {90, 90, {2.8, 1.35, 0}, {0, 0, 1}, -1.0f},
    {92, 92, {2.8, 1.35, 0}, {0, 0, 1}, -0.9f},
    {93, 93, {2.8, 1.35, 0}, {0, 0, 1}, -0.95f},
};

// Gear doors, ahead and behind: they swing open in the first half of the stroke.
inline constexpr GroupRotation GEAR_DOOR_ROTATIONS[] = {
    {96, 97, {-0.52, -2.19, 17}, {0, 0.195, 0.981}, 1.0f},
    {98, 99, {0.52, -2.19, 17}, {0, 0.195, 0.981}, -1.0f},
    {102, 103, {static_cast<double>(4.8f), static_cast<double>(-2.47f), static_cast<double>(-4.69f)},
     {0, 0.0328, 0.9994}, -0.95f},
    {104, 105, {static_cast<double>(-4.8f), static_cast<double>(-2.47f), static_cast<double>(-4.69f)},
     {0, 0.0328, 0.9994}, 0.95f},
};

// Gear legs, nose and main: they swing down from position 0.3 to the end.
inline constexpr GroupRotation GEAR_LEG_ROTATIONS[] = {
    {100, 101, {0, -1.5, 16.95}, {1, 0, 0}, 1.0f},
    {106, 109, {0, -2, -4.3}, {1, 0, 0}, 1.0f},
};

static_assert(sizeof DOOR_ROTATIONS / sizeof DOOR_ROTATIONS[0] == 6);
static_assert(GEAR_DOOR_ROTATIONS[2].ref.x == 4.800000190734863 && GEAR_DOOR_ROTATIONS[2].ref.z == -4.690000057220459);

/// The gear doors' angle: all of it (99 degrees) by half the stroke.
double GearDoorAngle(double p) { return p < 0.5 ? PI * p * 1.1 : PI * 0.55; }
/// The gear legs' angle: none up to 0.3, then about 95.5 degrees by the end.
double GearLegAngle(double p) { return p > 0.3 ? (p - 0.3) * PI * 0.7579 : 0; }

}  // namespace

void ShowDoors(ShuttleVessel& s) {
    if (s.doorProc == s.doorProcShown) return;
    const float a = static_cast<float>((s.doorProc - s.doorProcShown) * DOOR_FULL_ANGLE);
    RotateShuttleGroups<DOOR_ROTATIONS>(s, a);
    s.doorProcShown = s.doorProc;
}

void ShowGear(ShuttleVessel& s) {
    if (s.gearProc == s.gearProcShown) return;
    const float dA = static_cast<float>(GearDoorAngle(s.gearProc) - GearDoorAngle(s.gearProcShown));
    if (dA != 0) RotateShuttleGroups<GEAR_DOOR_ROTATIONS>(s, dA);
    const double dB = GearLegAngle(s.gearProc) - GearLegAngle(s.gearProcShown);
    if (dB != 0) RotateShuttleGroups<GEAR_LEG_ROTATIONS>(s, static_cast<float>(dB));
    s.gearProcShown = s.gearProc;
}

}  // namespace corvanta
