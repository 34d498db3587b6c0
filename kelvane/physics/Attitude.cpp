/*
 * Builds rotation matrices from angles or from an axis and a turn, and squares up a drifted one.
 * The physics step multiplies RotationAbout's result into the body's matrix and calls
 * Orthonormalize every 64th time.
 */
#include "kelvane/physics/Attitude.h"

#include "standin/Frame.h"

#include <algorithm>
#include <cmath>

namespace kelvane {

Mat3 RotationOfAngles(const VECTOR3& orient) {
    const double ca = std::cos(orient.x), sa = std::sin(orient.x);
    const double cb = std::cos(orient.y), sb = std::sin(orient.y);
    const double cc = std::cos(orient.z), sc = std::sin(orient.z);
    Mat3 r;
    r.m[0][0] = cb * cc, r.m[0][1] = -cb * sc, r.m[0][2] = sb;
    r.m[1][0] = ca * sc + sa * sb * cc, r.m[1][1] = ca * cc - sa * sb * sc, r.m[1][2] = -sa * cb;
    r.m[2][0] = sa * sc - ca * sb * cc, r.m[2][1] = sa * cc + ca * sb * sc, r.m[2][2] = ca * cb;
    return r;
}

VECTOR3 AnglesOfRotation(const Mat3& r) { return standin::AnglesOfRotation(r); }

Mat3 RotationAbout(const VECTOR3& k, double angle) {
    // Rodrigues' formula; it yields a rotation only for k of length 1. A quarter turn about z
    // gives m[1][0] = 1, taking x to y.
    const double c = std::cos(angle), s = std::sin(angle), t = 1 - c;
    Mat3 r;
    r.m[0][0] = c + k.x * k.x * t, r.m[0][1] = k.x * k.y * t - k.z * s, r.m[0][2] = k.x * k.z * t + k.y * s;
    r.m[1][0] = k.y * k.x * t + k.z * s, r.m[1][1] = c + k.y * k.y * t, r.m[1][2] = k.y * k.z * t - k.x * s;
    r.m[2][0] = k.z * k.x * t - k.y * s, r.m[2][1] = k.z * k.y * t + k.x * s, r.m[2][2] = c + k.z * k.z * t;
    return r;
}

void Orthonormalize(Mat3& r) {
    // z keeps its direction and y gives up its part along z; x is rebuilt as y cross z, which
    // keeps the frame right-handed.
    const VECTOR3 z = Unit(r.Column(2));
    VECTOR3 y = r.Column(1);
    y = Unit(y - Dot(y, z) * z);
    r = Mat3::OfColumns(Cross(y, z), y, z);
}

}  // namespace kelvane
