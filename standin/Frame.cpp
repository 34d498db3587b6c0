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
