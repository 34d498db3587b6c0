// The gear section of AnimateMechanisms: gear doors and legs of the shuttle
// mesh, each set turned by its own law of the gear's position.
#include "base/ModuleConstants.h"
#include "mechanisms/Gear.h"

namespace corvanta {

namespace {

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

static_assert(GEAR_DOOR_ROTATIONS[2].ref.x == 4.800000190734863 && GEAR_DOOR_ROTATIONS[2].ref.z == -4.690000057220459);

/// The gear doors' angle: all of it (99 degrees) by half the stroke.
double GearDoorAngle(double p) { return p < 0.5 ? PI * p * 1.1 : PI * 0.55; }
/// The gear legs' angle: none up to 0.3, then about 95.5 degrees by the end.
double GearLegAngle(double p) { return p > 0.3 ? (p - 0.3) * PI * 0.7579 : 0; }

}  // namespace

void Gear::ShowGear() {
    if (proc == procShown) return;
    const float dA = static_cast<float>(GearDoorAngle(proc) - GearDoorAngle(procShown));
    if (dA != 0) visual_.RotateShuttleGroups(GEAR_DOOR_ROTATIONS, dA);
    const double dB = GearLegAngle(proc) - GearLegAngle(procShown);
    if (dB != 0) visual_.RotateShuttleGroups(GEAR_LEG_ROTATIONS, static_cast<float>(dB));
    procShown = proc;
}

}  // namespace corvanta
