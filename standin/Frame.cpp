#include "standin/Frame.h"

#include <algorithm>
#include <cmath>

namespace standin {

namespace {

// atan2(y, x), answering without the library where its result is exact: for a
// signed zero over a positive x it is that zero. A body turning about one of
// its axes, or steered in a plane of the frame, keeps two of its angles there.
double Atan2(double y, double x) { return y == 0 && x > 0 ? y : std::atan2(y, x); }

}  // namespace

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

VECTOR3 AnglesOfRotation(const Mat3& r) {
    const auto& m = r.m;
    const double sb = std::clamp(m[0][2], -1.0, 1.0);
    const double b = sb == 0 ? sb : std::asin(sb);  // asin(±0) is ±0
    if (std::abs(sb) > 1 - 1e-12) {
        // cos b vanishes: only a + c (or a - c) is defined; a takes it.
        return {Atan2(m[2][1], m[1][1]), b, 0};
    }
    return {Atan2(-m[1][2], m[2][2]), b, Atan2(-m[0][1], m[0][0])};
}

}  // namespace standin
