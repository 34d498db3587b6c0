// The bounds of the host's vector lines: the loader refuses a line beyond
// them, and a run stops when a body's state leaves them after a step, so that
// every saved file loads again.
#pragma once

#include "host/KelvaneApi.h"

#include <cmath>
#include <cstddef>
#include <iterator>
#include <limits>
#include <string>

namespace standin {

/// A host vector line and the bound of each of its numbers: a position
/// within 1e12 m (about seven times the sun's distance), a speed within that
/// of light, a turn within 1000 rad/s, the angles of ORIENT only finite.
struct HostVectorLine {
    const char* key;
    double bound;           ///< |number| at most this; the largest double: finite only
    const char* boundText;  ///< as a message shows it
    const char* unit;
};

inline constexpr double FINITE_ONLY = std::numeric_limits<double>::max();  ///< |x| at most this: finite

/// ORIENT last: a turned body's angles come from its turn, so a state
/// checked in this order names a broken angular velocity before the angles it broke.
inline constexpr HostVectorLine HOST_VECTOR_LINES[] = {
    {"POS", 1e12, "1e12", "m"},
    {"VEL", 3e8, "3e8", "m/s"},
    {"ANGVEL", 1e3, "1e3", "rad/s"},
    {"ORIENT", FINITE_ONLY, "", "rad"},
};

/// Each number of `v` within the line's bound: NaN fails the comparison, infinity every bound.
inline bool WithinBound(const VECTOR3& v, const HostVectorLine& line) {
    return std::fabs(v.x) <= line.bound && std::fabs(v.y) <= line.bound && std::fabs(v.z) <= line.bound;
}

/// The first vector line whose numbers in `vectors` (pos, vel, angvel and
/// orient, in the table's order) break its bound; null when none does.
inline const HostVectorLine* VectorOutOfBounds(const VECTOR3* const (&vectors)[std::size(HOST_VECTOR_LINES)]) {
    for (std::size_t i = 0; i < std::size(HOST_VECTOR_LINES); ++i)
        if (!WithinBound(*vectors[i], HOST_VECTOR_LINES[i])) return &HOST_VECTOR_LINES[i];
    return nullptr;
}

inline const HostVectorLine* VectorOutOfBounds(const VESSELSTATUS& s) {
    return VectorOutOfBounds({&s.pos, &s.vel, &s.angvel, &s.orient});
}

/// "'POS' needs three finite numbers, each from -1e12 to 1e12 m"
std::string VectorLineRule(const HostVectorLine& line);

}  // namespace standin
