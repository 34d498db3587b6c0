#include "mechanisms/Gear.h"

#include "base/Vec.h"
#include "mechanisms/GearGeometry.h"

namespace corvanta {

namespace {

constexpr double GEAR_RATE = 0.3;  // per second: a full stroke takes about 3.33 s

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

Gear::Gear(const VESSEL& vessel, const ShuttleVisual& visual)
    : TwoPositionMechanism(vessel, GEAR_RATE), visual_(visual) {}

void Gear::ToggleGear(StackConfig config) {
    if (config != ConfigShuttle) return;
    // At rest the host holds what the last set-up or stroke gave: the
    // increments exactly while extended.
    if (!moving) drag.share = status == MechOpen ? 1 : 0;
    ToggleMotion();
    RegisterGearAnim(config);
}

void Gear::RegisterGearAnim(StackConfig config) {
    if (config != ConfigShuttle) return;
    if (!moving) drag.wrote = false;
    RegisterMotion();
}

void Gear::StepGear() {
    if (!moving) return;
    const double before = proc;
    const double end = status == MechClosing ? 0 : 1;
    switch (StepMotion()) {
        case StrokeEvent::ReachedZero:
            vessel_.SetTouchdownPoints(GEAR_UP_TOUCHDOWN.pt1, GEAR_UP_TOUCHDOWN.pt2, GEAR_UP_TOUCHDOWN.pt3);
            break;
        case StrokeEvent::ReachedOne:
            vessel_.SetTouchdownPoints(GEAR_DOWN_TOUCHDOWN.pt1, GEAR_DOWN_TOUCHDOWN.pt2, GEAR_DOWN_TOUCHDOWN.pt3);
            break;
        case StrokeEvent::None:
        case StrokeEvent::Finished:
            break;
    }
    if (vessel_.GetFlightModel() < 1) return;

    VECTOR3 cs;
    vessel_.GetCrossSections(cs);
    // Cross sections other than the ones this motion wrote mean a set-up ran
    // in mid-stroke; it counts a moving gear as up.
    if (drag.wrote && !SameVector(cs, drag.written)) drag.share = 0;
    const double delta = DragShareStep(drag, before, proc, end);
    cs = Add(cs, Scale(GEAR_CS_DELTA, delta));
    vessel_.SetCrossSections(cs);
    drag.written = cs;
    drag.wrote = true;

    double zPos, zNeg, x, y;
    vessel_.GetCW(zPos, zNeg, x, y);
    vessel_.SetCW(zPos + delta * GEAR_CW_DELTA.zPos, zNeg + delta * GEAR_CW_DELTA.zNeg, x + delta * GEAR_CW_DELTA.x,
                  y + delta * GEAR_CW_DELTA.y);
}

}  // namespace corvanta
