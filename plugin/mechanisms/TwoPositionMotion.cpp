#include "mechanisms/TwoPositionMotion.h"

namespace corvanta {

void ToggleMotion(ShuttleVessel& s, const TwoPositionMechanism& m) {
    MechStatus& status = s.*m.status;
    status = (status == MechOpen || status == MechOpening) ? MechClosing : MechOpening;
    // A toggle in the step after an end was reached turns the motion back
    // from that end; left set, the done flag would finish the new direction
    // at once with the position still standing at the old end.
    s.*m.done = false;
}

void RegisterMotion(ShuttleVessel& s, const TwoPositionMechanism& m) {
    const MechStatus status = s.*m.status;
    if ((status != MechClosing && status != MechOpening) || s.*m.moving) return;
    s.*m.moving = true;
    s.RegisterAnimation();
}

// The step that reaches an end clamps and stays registered, so frames show
// the end position; the next one sets the final status and unregisters.
StrokeEvent StepMotion(ShuttleVessel& s, const TwoPositionMechanism& m) {
    if (!(s.*m.moving)) return StrokeEvent::None;
    const double d = kapiGetSimStep() * m.rate;
    MechStatus& status = s.*m.status;
    double& position = s.*m.position;
    const bool closing = status == MechClosing;
    if (s.*m.done) {
        status = closing ? MechClosed : MechOpen;
        s.*m.done = false;
        s.*m.moving = false;
        s.UnregisterAnimation();
        return StrokeEvent::Finished;
    }
    if (closing) {
        position -= d;
        if (position > 0) return StrokeEvent::None;
        position = 0;
        s.*m.done = true;
        return StrokeEvent::ReachedZero;
    }
    position += d;
    if (position < 1) return StrokeEvent::None;
    position = 1;
    s.*m.done = true;
    return StrokeEvent::ReachedOne;
}

void ShuttleVessel::ToggleDoor() {
    ToggleMotion(*this, DOOR_MOTION);
    RegisterDoorAnim();
}
void ShuttleVessel::RegisterDoorAnim() { RegisterMotion(*this, DOOR_MOTION); }
void ShuttleVessel::StepDoor() { StepMotion(*this, DOOR_MOTION); }

}  // namespace corvanta
