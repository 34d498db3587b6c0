// Turning mesh groups of the vessel's visual, and the record that the door,
// gear and arm tables are made of.
#pragma once

#include "module/ShuttleVessel.h"

namespace corvanta {

/// One rotation of groups firstGroup..lastGroup of a mesh, by a factor of an angle.
struct GroupRotation {
    int firstGroup, lastGroup;
    VECTOR3 ref;   ///< in the mesh frame
    VECTOR3 axis;  ///< passed as it stands; not of unit length everywhere
    float factor;  ///< single precision, like the transform's angle
};

/// One rotation of a group. Nothing is sent while the vessel has no visual:
/// the sections still record what they showed, and a new visual is brought
/// to the current positions in one go.
inline void RotateGroup(const ShuttleVessel& s, int mesh, int group, const VECTOR3& ref, const VECTOR3& axis,
                        float angle) {
    if (!s.visual) return;
    const MESHGROUP_TRANSFORM mt{ref, axis, angle, mesh, group, TRANSFORM_ROTATE};
    s.MeshgroupTransform(s.visual, mt);
}

/// Every row of a table on mesh 0, each by angle × factor in single precision.
template <std::size_t N>
void RotateShuttleGroups(const ShuttleVessel& s, const GroupRotation (&rows)[N], float angle) {
    for (const GroupRotation& r : rows)
        for (int g = r.firstGroup; g <= r.lastGroup; ++g) RotateGroup(s, 0, g, r.ref, r.axis, angle * r.factor);
}

// The sections of AnimateMechanisms, each applying only the change since it last showed.
void ShowArmMotion(ShuttleVessel& s);
void ShowDoors(ShuttleVessel& s);
void ShowGear(ShuttleVessel& s);

}  // namespace corvanta
