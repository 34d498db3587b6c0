// The landing gear: a two-position motion of the shuttle alone that switches
// the touchdown points at its ends and moves the drag with its position.
#pragma once

#include "base/StackConfig.h"
#include "mechanisms/ShuttleVisual.h"
#include "mechanisms/TwoPositionMechanism.h"

namespace corvanta {

/// How much of the gear's drag increments the host holds, so that a gear
/// loaded or set up in mid-stroke still ends its strokes on the full sums.
struct GearDragAccount {
    double share = 0;             ///< 0 none (gear-up drag), 1 all (gear-down drag)
    VECTOR3 written = {0, 0, 0};  ///< cross sections StepGear last wrote in this motion
    bool wrote = false;           ///< written is valid; cleared when a motion is registered
};

class Gear : public TwoPositionMechanism {
public:
    Gear(const VESSEL& vessel, const ShuttleVisual& visual);

    GearDragAccount drag;  ///< kept by the motion

    /// Reverses or starts the motion and registers it; nothing unless the
    /// stack is the shuttle alone.
    void ToggleGear(StackConfig config);
    /// Registers the animation once while the gear is in motion; nothing
    /// unless the stack is the shuttle alone.
    void RegisterGearAnim(StackConfig config);
    /// One step of the motion, with the touchdown points at its ends and the
    /// drag that follows the position.
    void StepGear();
    /// The gear section of AnimateMechanisms: the gear doors and legs turned
    /// through the change of their angle laws since the position last shown.
    void ShowGear();

private:
    const ShuttleVisual& visual_;
};

}  // namespace corvanta
