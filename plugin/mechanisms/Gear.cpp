// The landing gear: a two-position motion of the shuttle alone that switches
// the touchdown points at its ends and moves the drag with its position.
#include "mechanisms/TwoPositionMotion.h"
#include "module/Vec.h"
#include "staging/StackConstants.h"

namespace corvanta {

namespace {

/// The increments' fraction to add for a step from `before` to `after` toward
/// `end`; updates the share the host holds. While the share follows the
/// position this is the change of position itself. A gear loaded or set up in
/// mid-stroke holds the set-up's share instead (all when extended, else none);
/// the rest of the stroke then closes the gap in proportion, so that every
/// full extension ends on the full increments and every retraction on none.
double DragShareStep(GearDragAccount& drag, double before, double after, double end) {
    double delta;
    if (drag.share == before) {
        delta = after - before;
        drag.share = after;
    } else if (after == end) {
        delta = end - drag.share;
        drag.share = end;
    } else {
        delta = (end - drag.share) * ((after - before) / (end - before));
        drag.share += delta;
    }
    return delta;
}

bool SameVector(const VECTOR3& a, const VECTOR3& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }

}  // namespace

void ShuttleVessel::ToggleGear() {
    if (config != ConfigShuttle) return;
    // At rest the host holds what the last set-up or stroke gave: the
    // increments exactly while extended.
    if (!gearMoving) gearDrag.share = gearStatus == MechOpen ? 1 : 0;
    ToggleMotion(*this, GEAR_MOTION);
    RegisterGearAnim();
}

void ShuttleVessel::RegisterGearAnim() {
    if (config != ConfigShuttle) return;
    if (!gearMoving) gearDrag.wrote = false;
    RegisterMotion(*this, GEAR_MOTION);
}

void ShuttleVessel::StepGear() {
    if (!gearMoving) return;
    const double before = gearProc;
    const double end = gearStatus == MechClosing ? 0 : 1;
    switch (StepMotion(*this, GEAR_MOTION)) {
        case StrokeEvent::ReachedZero:
            SetTouchdownPoints(GEAR_UP_TOUCHDOWN.pt1, GEAR_UP_TOUCHDOWN.pt2, GEAR_UP_TOUCHDOWN.pt3);
            break;
        case StrokeEvent::ReachedOne:
            SetTouchdownPoints(GEAR_DOWN_TOUCHDOWN.pt1, GEAR_DOWN_TOUCHDOWN.pt2, GEAR_DOWN_TOUCHDOWN.pt3);
            break;
        case StrokeEvent::None:
        case StrokeEvent::Finished:
            break;
    }
    if (GetFlightModel() < 1) return;

    VECTOR3 cs;
    GetCrossSections(cs);
    // Cross sections other than the ones this motion wrote mean a set-up ran
    // in mid-stroke; it counts a moving gear as up.
    if (gearDrag.wrote && !SameVector(cs, gearDrag.written)) gearDrag.share = 0;
    const double delta = DragShareStep(gearDrag, before, gearProc, end);
    cs = Add(cs, Scale(GEAR_CS_DELTA, delta));
    SetCrossSections(cs);
    gearDrag.written = cs;
    gearDrag.wrote = true;

    double zPos, zNeg, x, y;
    GetCW(zPos, zNeg, x, y);
    SetCW(zPos + delta * GEAR_CW_DELTA.zPos, zNeg + delta * GEAR_CW_DELTA.zNeg, x + delta * GEAR_CW_DELTA.x,
          y + delta * GEAR_CW_DELTA.y);
}

}  // namespace corvanta
