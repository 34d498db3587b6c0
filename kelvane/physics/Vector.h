// Vector arithmetic on the host's VECTOR3 and a 3x3 rotation matrix.
#pragma once

#include "host/KelvaneApi.h"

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

/// A rotation: m[i][j] is row i, column j; column j is the local axis j in the global frame.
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
        Mat3 r;
        const VECTOR3 c[3] = {x, y, z};
        for (int j = 0; j < 3; ++j) r.m[0][j] = c[j].x, r.m[1][j] = c[j].y, r.m[2][j] = c[j].z;
        return r;
    }
};

inline Mat3 operator*(const Mat3& a, const Mat3& b) {
    Mat3 r;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) r.m[i][j] = a.m[i][0] * b.m[0][j] + a.m[i][1] * b.m[1][j] + a.m[i][2] * b.m[2][j];
    return r;
}

}  // namespace kelvane
