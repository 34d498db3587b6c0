// Vector arithmetic on the host's VECTOR3, and its 3x3 rotation matrix.
#pragma once

#include "host/KelvaneApi.h"
#include "standin/Frame.h"

#include <cmath>

namespace kelvane {

inline VECTOR3 operator+(const VECTOR3& a, const VECTOR3& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline VECTOR3 operator-(const VECTOR3& a, const VECTOR3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline VECTOR3 operator*(double s, const VECTOR3& a) { return {s * a.x, s * a.y, s * a.z}; }
inline double Dot(const VECTOR3& a, const VECTOR3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline VECTOR3 Cross(const VECTOR3& a, const VECTOR3& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline double Length(const VECTOR3& a) { return std::sqrt(Dot(a, a)); }
inline VECTOR3 Unit(const VECTOR3& a) {
    const double l = Length(a);
    return l > 0 ? (1 / l) * a : VECTOR3{0, 0, 0};
}
inline bool SameBits(const VECTOR3& a, const VECTOR3& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }

/// The rotation matrix is the host's own (standin/Frame.h): the physics turns
/// the one a vessel keeps.
using standin::Mat3;

}  // namespace kelvane
