// Component-wise VECTOR3 arithmetic for the module.
#pragma once

#include "host/KelvaneApi.h"

namespace corvanta {

constexpr VECTOR3 Add(const VECTOR3& a, const VECTOR3& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
constexpr VECTOR3 Sub(const VECTOR3& a, const VECTOR3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
constexpr VECTOR3 Scale(const VECTOR3& a, double s) { return {a.x * s, a.y * s, a.z * s}; }

}  // namespace corvanta
