// The nine nodes of the shuttle's lift curve and the slope of each segment,
// fixed when the module is compiled.
#pragma once

#include "base/ModuleConstants.h"

#include <cstddef>

namespace corvanta {

inline constexpr int LIFT_NODES = 9;

/// Node angles in degrees, ascending over the whole circle.
inline constexpr double LIFT_AOA_DEG[LIFT_NODES] = {-180, -60, -30, -1, 15, 20, 25, 60, 180};
/// Lift coefficient at each node.
inline constexpr double LIFT_CL[LIFT_NODES] = {0, 0, -0.2, 0, 0.8, 1.0, 0.8, 0, 0};

namespace lift_detail {
struct Table {
    double v[LIFT_NODES];
};
// Compile-time double arithmetic rounds like the run-time one, so these are
// the very products and quotients a build on first use would give.
constexpr Table NodeAngles() {
    Table t{};
    for (int i = 0; i < LIFT_NODES; ++i) t.v[i] = LIFT_AOA_DEG[i] * RAD;
    return t;
}
inline constexpr Table AOA = NodeAngles();
constexpr Table Slopes() {
    Table t{};
    for (int i = 0; i + 1 < LIFT_NODES; ++i) t.v[i] = (LIFT_CL[i + 1] - LIFT_CL[i]) / (AOA.v[i + 1] - AOA.v[i]);
    t.v[LIFT_NODES - 1] = 0;  // above the last node the curve stays at 0
    return t;
}
inline constexpr Table SLOPE = Slopes();
constexpr bool Ascending() {
    for (int i = 0; i + 1 < LIFT_NODES; ++i)
        if (!(AOA.v[i] < AOA.v[i + 1])) return false;
    return true;
}
}  // namespace lift_detail

/// Node angles (rad): each degree value times RAD.
inline constexpr const double (&LIFT_AOA)[LIFT_NODES] = lift_detail::AOA.v;
/// Slope of the segment above each node (per rad); the last is 0.
inline constexpr const double (&LIFT_SLOPE)[LIFT_NODES] = lift_detail::SLOPE.v;

static_assert(lift_detail::Ascending(), "the segment search needs ascending nodes");
static_assert(LIFT_AOA[0] == -3.14159265359 && LIFT_AOA[LIFT_NODES - 1] == 3.14159265359);
static_assert(LIFT_SLOPE[LIFT_NODES - 1] == 0 && LIFT_CL[LIFT_NODES - 1] == 0);

}  // namespace corvanta
