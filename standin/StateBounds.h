// The bounds of the host's vector lines, checked for every body after every
// step: the common case, all twelve numbers within them, is made inline in
// the caller, two numbers at a time without a branch.
#pragma once

#include "host/KelvaneApi.h"

#include <bit>
#include <cstddef>
#include <limits>
#include <string>

namespace standin {

/// The host's vector lines and the bound of each of their numbers: a
/// position within 1e12 m (about seven times the sun's distance), a speed
/// within that of light, a turn within 1000 rad/s, the angles of ORIENT only
/// finite. The loader refuses a line beyond them, and a run stops when a
/// body leaves them, so that every saved file loads again.
struct HostVectorLine {
    const char* key;
    double bound;           ///< |number| at most this; the largest double: finite only
    const char* boundText;  ///< as a message shows it
    const char* unit;
};

inline constexpr double FINITE_ONLY = std::numeric_limits<double>::max();  ///< |x| at most this: finite

inline constexpr HostVectorLine HOST_VECTOR_LINES[] = {
    {"POS", 1e12, "1e12", "m"},
    {"VEL", 3e8, "3e8", "m/s"},
    {"ORIENT", FINITE_ONLY, "", "rad"},
    {"ANGVEL", 1e3, "1e3", "rad/s"},
};

/// True when every number of pos, vel, angvel and orient is within its line's
/// bound: NaN fails the comparison, infinity every bound.
inline bool AllWithinBounds(const VESSELSTATUS& s) {
    static_assert(offsetof(VESSELSTATUS, orient) == offsetof(VESSELSTATUS, pos) + 9 * sizeof(double));
    using Pair = double __attribute__((vector_size(16)));
    using PairBits = decltype(Pair{} <= Pair{});  // what comparing two pairs gives
    constexpr double pos = HOST_VECTOR_LINES[0].bound, vel = HOST_VECTOR_LINES[1].bound;
    constexpr double orient = HOST_VECTOR_LINES[2].bound, angvel = HOST_VECTOR_LINES[3].bound;
    const double* at = &s.pos.x;  // pos, vel, angvel, orient as they lie in the status, two numbers a pair
    const auto within = [at](int i, double a, double b) {
        Pair v;
        __builtin_memcpy(&v, at + 2 * i, sizeof v);
        const PairBits magnitude = {0x7FFFFFFFFFFFFFFF, 0x7FFFFFFFFFFFFFFF};
        return std::bit_cast<Pair>(std::bit_cast<PairBits>(v) & magnitude) <= Pair{a, b};
    };
    const PairBits all = within(0, pos, pos) & within(1, pos, vel) & within(2, vel, vel) &
                         within(3, angvel, angvel) & within(4, angvel, orient) & within(5, orient, orient);
    return (all[0] & all[1]) != 0;  // each lane all ones or all zeros
}

/// The first vector line whose numbers in `s` break its bound, the state
/// known to break one.
const HostVectorLine* FirstVectorOutOfBounds(const VESSELSTATUS& s);

/// The first vector line whose numbers in `s` break its bound; null when none does.
inline const HostVectorLine* VectorOutOfBounds(const VESSELSTATUS& s) {
    return AllWithinBounds(s) ? nullptr : FirstVectorOutOfBounds(s);
}

/// "'POS' needs three finite numbers, each from -1e12 to 1e12 m"
std::string VectorLineRule(const HostVectorLine& line);

}  // namespace standin
