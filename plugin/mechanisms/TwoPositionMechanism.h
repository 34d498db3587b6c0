// The motion that payload bay doors and landing gear share: a status and a
// position 0..1 that moves at a fixed rate while the animation is registered.
#pragma once

#include "host/KelvaneApi.h"

#include <cstdint>

namespace corvanta {

/// A two-position mechanism's state (doors: closed/open; gear: retracted/extended);
/// a 32-bit signed integer in memory and in scenario files.
enum MechStatus : std::int32_t {
    MechClosed = 0,
    MechOpen = 1,
    MechClosing = 2,
    MechOpening = 3,
};
static_assert(sizeof(MechStatus) == 4);

/// What one step of a motion did.
enum class StrokeEvent {
    None,          ///< not moving, or moved without reaching an end
    ReachedZero,   ///< the position was clamped to 0 in this step
    ReachedOne,    ///< the position was clamped to 1 in this step
    Finished,      ///< the final status was set and the animation unregistered
};

class TwoPositionMechanism {
public:
    MechStatus status = MechClosed;
    double proc = 0;       ///< position: 0 closed or retracted, 1 open or extended
    double procShown = 0;  ///< proc as the visual last showed it
    bool moving = false;   ///< holds one animation registration
    bool done = false;     ///< an end was reached; the next step finishes

protected:
    /// rate: position per second of simulation time.
    TwoPositionMechanism(const VESSEL& vessel, double rate) : vessel_(vessel), rate_(rate) {}

    /// Reverses or starts the motion; the caller then registers it.
    void ToggleMotion();
    /// Registers the animation once while the status is closing or opening.
    void RegisterMotion();
    /// Advances the motion by the host's last step length; nothing while not moving.
    StrokeEvent StepMotion();

    const VESSEL& vessel_;

private:
    double rate_;
};

}  // namespace corvanta
