// Rigid poses of mesh groups: the accumulated effect of the rotations that
// VESSEL::MeshgroupTransform applied to a visual.
#pragma once

#include "host/KelvaneApi.h"

namespace standin {

/// p -> m * p + t, in the mesh's frame.
struct Pose {
    double m[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    VECTOR3 t{0, 0, 0};

    /// Rotation by angle (rad) about axis (any length) through ref.
    static Pose Rotation(const VECTOR3& ref, const VECTOR3& axis, double angle);
    /// This pose followed by next.
    Pose Then(const Pose& next) const;
    VECTOR3 Apply(const VECTOR3& p) const;
    bool IsIdentity(double tol = 0) const;
    /// Largest difference of matrix entries and of translation components.
    double Distance(const Pose& other) const;
    /// The rotation angle, 0..pi.
    double Angle() const;
};

}  // namespace standin
