#include "mechanisms/Door.h"

#include "base/ModuleConstants.h"

#include <iterator>

namespace corvanta {

namespace {

inline constexpr double DOOR_RATE = 0.016;  // per second: a full stroke takes 62.5 s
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
static_assert(std::size(DOOR_ROTATIONS) == 6);

}  // namespace

Door::Door(const VESSEL& vessel, const ShuttleVisual& visual)
    : TwoPositionMechanism(vessel, DOOR_RATE), visual_(visual) {}

void Door::ToggleDoor() {
    ToggleMotion();
    RegisterDoorAnim();
}

void Door::RegisterDoorAnim() { RegisterMotion(); }

void Door::StepDoor() { StepMotion(); }

void Door::ShowDoors() {
    if (proc == procShown) return;
    const float a = static_cast<float>((proc - procShown) * DOOR_FULL_ANGLE);
    visual_.RotateShuttleGroups(DOOR_ROTATIONS, a);
    procShown = proc;
}

}  // namespace corvanta
