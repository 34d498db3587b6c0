// The vessel's visual as the mechanisms see it: the handle the host gave,
// and the rotations of mesh groups that the door, gear and arm tables make.
#pragma once

#include "host/KelvaneApi.h"

#include <span>

namespace corvanta {

/// One rotation of groups firstGroup..lastGroup of a mesh, by a factor of an angle.
struct GroupRotation {
    int firstGroup, lastGroup;
    VECTOR3 ref;   ///< in the mesh frame
    VECTOR3 axis;  ///< passed as it stands; not of unit length everywhere
    float factor;  ///< single precision, like the transform's angle
};

class ShuttleVisual {
public:
    explicit ShuttleVisual(const VESSEL& vessel) : vessel_(vessel) {}

    /// The vessel's current visual; null between kvcVisualDestroyed and the next kvcVisualCreated.
    VISUALHANDLE handle = nullptr;

    /// Sends the record once for each of groups first..last, with that group.
    /// Nothing is sent while the vessel has no visual: the sections still
    /// record what they showed, and a new visual is brought to the current
    /// positions in one go.
    void RotateGroups(MESHGROUP_TRANSFORM& mt, int first, int last) const;
    /// Every row of a table on mesh 0, in order, each by angle × factor in single precision.
    void RotateShuttleGroups(std::span<const GroupRotation> rows, float angle) const;

private:
    const VESSEL& vessel_;
};

}  // namespace corvanta
