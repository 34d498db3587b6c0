// The payload bay doors: a two-position motion in every configuration, shown
// as the door and radiator panels turning on their sills.
#pragma once

#include "mechanisms/ShuttleVisual.h"
#include "mechanisms/TwoPositionMechanism.h"

namespace corvanta {

class Door : public TwoPositionMechanism {
public:
    Door(const VESSEL& vessel, const ShuttleVisual& visual);

    /// Reverses or starts the motion and registers it.
    void ToggleDoor();
    /// Registers the animation once while the doors are in motion.
    void RegisterDoorAnim();
    void StepDoor();
    /// The door section of AnimateMechanisms: turns the panels through the
    /// change of position since the value last shown.
    void ShowDoors();

private:
    const ShuttleVisual& visual_;
};

}  // namespace corvanta
