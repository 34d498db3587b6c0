// The motion that payload bay doors and landing gear share: a status and a
// position 0..1 that moves at a fixed rate while the animation is registered.
#pragma once

#include "module/ShuttleVessel.h"

namespace corvanta {

/// The fields and rate of one two-position mechanism.
struct TwoPositionMechanism {
    MechStatus ShuttleVessel::*status;
    double ShuttleVessel::*position;  ///< 0 closed or retracted, 1 open or extended
    bool ShuttleVessel::*moving;      ///< holds one animation registration
    bool ShuttleVessel::*done;        ///< an end was reached; the next step finishes
    double rate;                      ///< position per second of simulation time
};

inline constexpr TwoPositionMechanism DOOR_MOTION = {&ShuttleVessel::doorStatus, &ShuttleVessel::doorProc,
                                                     &ShuttleVessel::doorMoving, &ShuttleVessel::doorDone, 0.016};
inline constexpr TwoPositionMechanism GEAR_MOTION = {&ShuttleVessel::gearStatus, &ShuttleVessel::gearProc,
                                                     &ShuttleVessel::gearMoving, &ShuttleVessel::gearDone, 0.3};

/// What one step of a motion did.
enum class StrokeEvent {
    None,          ///< not moving, or moved without reaching an end
    ReachedZero,   ///< the position was clamped to 0 in this step
    ReachedOne,    ///< the position was clamped to 1 in this step
    Finished,      ///< the final status was set and the animation unregistered
};

/// Reverses or starts the motion; the caller then registers it.
void ToggleMotion(ShuttleVessel& s, const TwoPositionMechanism& m);
/// Registers the animation once while the status is closing or opening.
void RegisterMotion(ShuttleVessel& s, const TwoPositionMechanism& m);
/// Advances the motion by the host's last step length; nothing while not moving.
StrokeEvent StepMotion(ShuttleVessel& s, const TwoPositionMechanism& m);

}  // namespace corvanta
