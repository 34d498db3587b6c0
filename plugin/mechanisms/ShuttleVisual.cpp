/*
 * Sends table-driven rotations to the host one mesh group at a time, and sends none while there is
 * no visual.
 */
#include "mechanisms/ShuttleVisual.h"

namespace corvanta {

void ShuttleVisual::RotateGroups(MESHGROUP_TRANSFORM& mt, int first, int last) const {
    if (!handle) return;
    for (int g = first; g <= last; ++g) {
        mt.group = g;
        vessel_.MeshgroupTransform(handle, mt);
    }
}

void ShuttleVisual::RotateShuttleGroups(std::span<const GroupRotation> rows, float angle) const {
    for (const GroupRotation& r : rows) {
        // A negative factor mirrors the turn: angle 0.5 with factor -0.9f gives -0.45.
        MESHGROUP_TRANSFORM mt{r.ref, r.axis, angle * r.factor, 0, 0, TRANSFORM_ROTATE};
        RotateGroups(mt, r.firstGroup, r.lastGroup);
    }
}

}  // namespace corvanta
