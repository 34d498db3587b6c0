/*
 * Rodrigues' formula gives the turn about an axis; the squaring-up trusts z most and drops the old
 * x.
 */
#include "kelvane/physics/Attitude.h"

#include "standin/Frame.h"

#include <algorithm>
#include <cmath>

namespace kelvane {

Mat3 RotationAbout(const VECTOR3& k, double angle) {
    // At 90 degrees about (0, 0, 1), c = 0 and s = t = 1, so x goes to y.
    const double c = std::cos(angle), s = std::sin(angle), t = 1 - c;
    Mat3 r;
    r.m[0][0] = c + k.x * k.x * t, r.m[0][1] = k.x * k.y * t - k.z * s, r.m[0][2] = k.x * k.z * t + k.y * s;
    r.m[1][0] = k.y * k.x * t + k.z * s, r.m[1][1] = c + k.y * k.y * t, r.m[1][2] = k.y * k.z * t - k.x * s;
    r.m[2][0] = k.z * k.x * t - k.y * s, r.m[2][1] = k.z * k.y * t + k.x * s, r.m[2][2] = c + k.z * k.z * t;
    return r;
}

void Orthonormalize(Mat3& r) {
    const VECTOR3 z = Unit(r.Column(2));
    VECTOR3 y = r.Column(1);
    y = Unit(y - Dot(y, z) * z);
    // As y cross z, x comes out unit length and right-handed.
    r = Mat3::OfColumns(Cross(y, z), y, z);
}

}  // namespace kelvane
