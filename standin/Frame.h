// A vessel's frame: its orientation angles (a, b, c) turn a local vector v
// into the global frame as Rx(a) * Ry(b) * Rz(c) * v, so the third angle
// turns the vessel about its own z axis (the nose).
#pragma once

#include "host/KelvaneApi.h"

#include <cmath>

namespace standin {

inline VECTOR3 LocalToGlobal(const VECTOR3& orient, const VECTOR3& v) {
    const double ca = std::cos(orient.x), sa = std::sin(orient.x);
    const double cb = std::cos(orient.y), sb = std::sin(orient.y);
    const double cc = std::cos(orient.z), sc = std::sin(orient.z);
    // Rz(c)
    const double x1 = cc * v.x - sc * v.y, y1 = sc * v.x + cc * v.y, z1 = v.z;
    // Ry(b)
    const double x2 = cb * x1 + sb * z1, y2 = y1, z2 = -sb * x1 + cb * z1;
    // Rx(a)
    return {x2, ca * y2 - sa * z2, sa * y2 + ca * z2};
}

/// The angles of a rotation matrix (m[i][j]: row i, column j; column j is
/// the local axis j in the global frame); b in [-pi/2, pi/2]. Where b is
/// ±pi/2 the third angle is 0 and the first takes the whole turn about the
/// common axis.
VECTOR3 AnglesOfRotation(const double (&m)[3][3]);

}  // namespace standin
