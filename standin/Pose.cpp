/*
 * Builds and combines rigid motions, each a rotation matrix m followed by a shift t. Rotation
 * makes one from an axis through a point, Then chains two, and Distance measures how far two lie
 * apart, which IsIdentity uses against a default Pose.
 */
#include "standin/Pose.h"

#include <algorithm>
#include <cmath>

namespace standin {

Pose Pose::Rotation(const VECTOR3& ref, const VECTOR3& axis, double angle) {
    const double len = std::sqrt(axis.x * axis.x + axis.y * axis.y + axis.z * axis.z);
    Pose r;
    // An axis without length has no direction to turn about, so the default Pose is returned, also
    // sparing the division below.
    if (len == 0) return r;
    const double x = axis.x / len, y = axis.y / len, z = axis.z / len;
    const double c = std::cos(angle), s = std::sin(angle), k = 1 - c;
    // Right-handed rotation (Rodrigues).
    r.m[0][0] = c + x * x * k;     r.m[0][1] = x * y * k - z * s; r.m[0][2] = x * z * k + y * s;
    r.m[1][0] = y * x * k + z * s; r.m[1][1] = c + y * y * k;     r.m[1][2] = y * z * k - x * s;
    r.m[2][0] = z * x * k - y * s; r.m[2][1] = z * y * k + x * s; r.m[2][2] = c + z * z * k;
    // p -> R (p - ref) + ref
    const VECTOR3 rr = r.Apply(ref);
    // Keeps ref in place. A quarter turn about z with ref (1, 0, 0) gives rr (0, 1, 0) and t (1,
    // -1, 0), which takes ref back to itself.
    r.t = {ref.x - rr.x, ref.y - rr.y, ref.z - rr.z};
    return r;
}

VECTOR3 Pose::Apply(const VECTOR3& p) const {
    return {m[0][0] * p.x + m[0][1] * p.y + m[0][2] * p.z + t.x,
            m[1][0] * p.x + m[1][1] * p.y + m[1][2] * p.z + t.y,
            m[2][0] * p.x + m[2][1] * p.y + m[2][2] * p.z + t.z};
}

Pose Pose::Then(const Pose& next) const {
    Pose out;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            out.m[i][j] = next.m[i][0] * m[0][j] + next.m[i][1] * m[1][j] + next.m[i][2] * m[2][j];
    // This pose acts first, so its shift goes through `next` as a point.
    out.t = next.Apply(t);
    return out;
}

bool Pose::IsIdentity(double tol) const { return Distance(Pose{}) <= tol; }

double Pose::Distance(const Pose& o) const {
    double d = 0;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) d = std::max(d, std::fabs(m[i][j] - o.m[i][j]));
    // Matrix entries and shifts share one maximum, so a tolerance applies to both alike.
    d = std::max({d, std::fabs(t.x - o.t.x), std::fabs(t.y - o.t.y), std::fabs(t.z - o.t.z)});
    return d;
}

double Pose::Angle() const {
    // The trace of a rotation is 1 + 2 cos(angle): a quarter turn about z has trace 1, so c is 0.
    // Rounding can push c just past 1, where acos gives NaN, hence the clamp. The result lies in 0
    // to pi and carries no direction.
    const double c = (m[0][0] + m[1][1] + m[2][2] - 1) / 2;
    return std::acos(std::clamp(c, -1.0, 1.0));
}

}  // namespace standin
