// The bounds of the host's vector lines, checked for every body after every
// step: the common case, all twelve numbers within them, is made inline in
// the caller, several numbers at a time without a branch.
#pragma once

#include "host/KelvaneApi.h"

#include <bit>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>

#if defined(__x86_64__)
#include <immintrin.h>
#elif defined(__SSE2__)
#include <emmintrin.h>
#endif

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

/// The frame loop's look at every body after every step, cheaper than the
/// test above: true only when each of the twelve numbers is within its bound,
/// judged by the high half of its bits (sign, exponent, 20 bits of mantissa),
/// four numbers in one comparison. A number whose high half reaches its
/// bound's (within about a millionth below the bound), NaN and infinity give
/// false, and AllWithinBounds decides.
inline bool SurelyWithinBounds(const VESSELSTATUS& s) {
#if defined(__SSE2__)
    // |x| < bound when the high half of |x|'s bits is below the bound's, since
    // the bits of non-negative doubles order as their values do.
    constexpr auto high = [](int line) {
        return static_cast<int>(std::bit_cast<std::uint64_t>(HOST_VECTOR_LINES[line].bound) >> 32);
    };
    constexpr int pos = high(0), vel = high(1), orient = high(2), angvel = high(3);
    const double* at = &s.pos.x;  // pos, vel, angvel, orient as they lie in the status
    const auto beyond = [at](int i, __m128i last) {  // numbers 4i to 4i+3 at or past the last high half within
        const __m128 a = _mm_castpd_ps(_mm_loadu_pd(at + 4 * i)), b = _mm_castpd_ps(_mm_loadu_pd(at + 4 * i + 2));
        const __m128i highs = _mm_castps_si128(_mm_shuffle_ps(a, b, _MM_SHUFFLE(3, 1, 3, 1)));
        return _mm_cmpgt_epi32(_mm_and_si128(highs, _mm_set1_epi32(0x7FFFFFFF)), last);
    };
    const __m128i out = _mm_or_si128(_mm_or_si128(beyond(0, _mm_setr_epi32(pos - 1, pos - 1, pos - 1, vel - 1)),
                                                  beyond(1, _mm_setr_epi32(vel - 1, vel - 1, angvel - 1, angvel - 1))),
                                     beyond(2, _mm_setr_epi32(angvel - 1, orient - 1, orient - 1, orient - 1)));
    return _mm_movemask_epi8(out) == 0;
#else
    return AllWithinBounds(s);
#endif
}

#if defined(__x86_64__) && defined(__GNUC__)
#define STANDIN_BOUNDS_AVX2 1
/// The test of AllWithinBounds for a caller that runs where the processor
/// has AVX2: four numbers in one comparison of their bits, exact, since the
/// bits of a double's magnitude order as the values do, NaN's above
/// infinity's above the largest double's.
[[gnu::target("avx2")]] inline bool AllWithinBoundsAvx2(const VESSELSTATUS& s) {
    constexpr long long pos = std::bit_cast<long long>(HOST_VECTOR_LINES[0].bound);
    constexpr long long vel = std::bit_cast<long long>(HOST_VECTOR_LINES[1].bound);
    constexpr long long orient = std::bit_cast<long long>(HOST_VECTOR_LINES[2].bound);
    constexpr long long angvel = std::bit_cast<long long>(HOST_VECTOR_LINES[3].bound);
    const __m256i magnitude = _mm256_set1_epi64x(0x7FFFFFFFFFFFFFFF);
    const double* at = &s.pos.x;  // pos, vel, angvel, orient as they lie in the status, four numbers a load
    const __m256i a = _mm256_and_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(at)), magnitude);
    const __m256i b = _mm256_and_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(at + 4)), magnitude);
    const __m256i c = _mm256_and_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(at + 8)), magnitude);
    const __m256i out = _mm256_or_si256(_mm256_or_si256(_mm256_cmpgt_epi64(a, _mm256_setr_epi64x(pos, pos, pos, vel)),
                                                        _mm256_cmpgt_epi64(b, _mm256_setr_epi64x(vel, vel, angvel, angvel))),
                                        _mm256_cmpgt_epi64(c, _mm256_setr_epi64x(angvel, orient, orient, orient)));
    return _mm256_testz_si256(out, out) != 0;
}
#endif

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
