// Turning mesh groups of the vessel's visual, and the record that the door,
// gear and arm tables are made of.
#pragma once

#include "module/ShuttleVessel.h"

#include <cstddef>
#include <iterator>
#include <utility>

namespace corvanta {

/// One rotation of groups firstGroup..lastGroup of a mesh, by a factor of an angle.
struct GroupRotation {
    int firstGroup, lastGroup;
    VECTOR3 ref;   ///< in the mesh frame
    VECTOR3 axis;  ///< passed as it stands; not of unit length everywhere
    float factor;  ///< single precision, like the transform's angle
};

/// Sends one rotation record for each of groups first..last, changing only
/// its group between the calls: the sections send several a frame while a
/// mechanism moves, so the rest of the record is filled once per table row.
/// Nothing is sent while the vessel has no visual: the sections still record
/// what they showed, and a new visual is brought to the current positions in one go.
inline void RotateGroups(const ShuttleVessel& s, MESHGROUP_TRANSFORM& mt, int first, int last) {
    for (int g = first; g <= last; ++g) {
        mt.group = g;
        s.MeshgroupTransform(s.visual, mt);
    }
}

constexpr bool SameHinge(const GroupRotation& a, const GroupRotation& b) {
    return a.ref.x == b.ref.x && a.ref.y == b.ref.y && a.ref.z == b.ref.z && a.axis.x == b.axis.x &&
           a.axis.y == b.axis.y && a.axis.z == b.axis.z;
}

/// Row I of a table: a row on the hinge of the row before leaves the record's
/// point and axis as they stand.
template <const auto& Rows, std::size_t I>
void RotateRow(const ShuttleVessel& s, MESHGROUP_TRANSFORM& mt, float angle) {
    constexpr const GroupRotation& r = Rows[I];
    if constexpr (I == 0 || !SameHinge(Rows[I - 1], r)) {
        mt.ref = r.ref;
        mt.axis = r.axis;
    }
    mt.angle = angle * r.factor;
    RotateGroups(s, mt, r.firstGroup, r.lastGroup);
}

template <const auto& Rows, std::size_t... I>
void RotateRows(const ShuttleVessel& s, float angle, std::index_sequence<I...>) {
    if (!s.visual) return;
    MESHGROUP_TRANSFORM mt{{0, 0, 0}, {0, 0, 0}, 0, 0, 0, TRANSFORM_ROTATE};
    (RotateRow<Rows, I>(s, mt, angle), ...);
}

/// Every row of a constant table on mesh 0, in order, each by angle × factor
/// in single precision; unrolled over the table at compile time.
template <const auto& Rows>
void RotateShuttleGroups(const ShuttleVessel& s, float angle) {
    RotateRows<Rows>(s, angle, std::make_index_sequence<std::size(Rows)>{});
}

// The sections of AnimateMechanisms, each applying only the change since it last showed.
void ShowArmMotion(ShuttleVessel& s);
void ShowDoors(ShuttleVessel& s);
void ShowGear(ShuttleVessel& s);

}  // namespace corvanta
