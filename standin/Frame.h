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

/// A rotation, local to global: m[i][j] is row i, column j; column j is the
/// local axis j in the global frame. The host's physics turns a body's
/// orientation as one (KvObject::Rotation) and works with it as it stands.
struct Mat3 {
    double m[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};

    VECTOR3 Apply(const VECTOR3& v) const {
        return {m[0][0] * v.x + m[0][1] * v.y + m[0][2] * v.z, m[1][0] * v.x + m[1][1] * v.y + m[1][2] * v.z,
                m[2][0] * v.x + m[2][1] * v.y + m[2][2] * v.z};
    }
    /// The inverse rotation: global to local.
    VECTOR3 ApplyTransposed(const VECTOR3& v) const {
        return {m[0][0] * v.x + m[1][0] * v.y + m[2][0] * v.z, m[0][1] * v.x + m[1][1] * v.y + m[2][1] * v.z,
                m[0][2] * v.x + m[1][2] * v.y + m[2][2] * v.z};
    }
    VECTOR3 Column(int j) const { return {m[0][j], m[1][j], m[2][j]}; }
    static Mat3 OfColumns(const VECTOR3& x, const VECTOR3& y, const VECTOR3& z) {
        // Element by element: through an array of the columns the values went by the stack.
        Mat3 r;
        r.m[0][0] = x.x, r.m[0][1] = y.x, r.m[0][2] = z.x;
        r.m[1][0] = x.y, r.m[1][1] = y.y, r.m[1][2] = z.y;
        r.m[2][0] = x.z, r.m[2][1] = y.z, r.m[2][2] = z.z;
        return r;
    }
};

inline Mat3 operator*(const Mat3& a, const Mat3& b) {
    Mat3 r;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) r.m[i][j] = a.m[i][0] * b.m[0][j] + a.m[i][1] * b.m[1][j] + a.m[i][2] * b.m[2][j];
    return r;
}

/// The rotation of the angles: Rx(a) * Ry(b) * Rz(c).
Mat3 RotationOfAngles(const VECTOR3& orient);
/// The angles of a rotation; b in [-pi/2, pi/2]. Where b is ±pi/2 the third
/// angle is 0 and the first takes the whole turn about the common axis.
VECTOR3 AnglesOfRotation(const Mat3& r);

}  // namespace standin
