#include "mechanisms/TwoPositionMechanism.h"

namespace corvanta {

void TwoPositionMechanism::ToggleMotion() {
    status = (status == MechOpen || status == MechOpening) ? MechClosing : MechOpening;
    // A toggle in the step after an end was reached turns the motion back
    // from that end; left set, the done flag would finish the new direction
    // at once with the position still standing at the old end.
    done = false;
}

void TwoPositionMechanism::RegisterMotion() {
    if ((status != MechClosing && status != MechOpening) || moving) return;
    moving = true;
    vessel_.RegisterAnimation();
}

// The step that reaches an end clamps and stays registered, so frames show
// the end position; the next one sets the final status and unregisters.
StrokeEvent TwoPositionMechanism::StepMotion() {
    if (!moving) return StrokeEvent::None;
    const double d = kapiGetSimStep() * rate_;
    const bool closing = status == MechClosing;
    if (done) {
        status = closing ? MechClosed : MechOpen;
        done = false;
        moving = false;
        vessel_.UnregisterAnimation();
        return StrokeEvent::Finished;
    }
    if (closing) {
        proc -= d;
        if (proc > 0) return StrokeEvent::None;
        proc = 0;
        done = true;
        return StrokeEvent::ReachedZero;
    }
    proc += d;
    if (proc < 1) return StrokeEvent::None;
    proc = 1;
    done = true;
    return StrokeEvent::ReachedOne;
}

}  // namespace corvanta
