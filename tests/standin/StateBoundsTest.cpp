// The bounds of a body's state that every step checks: each of the twelve
// numbers alone out of its bound names its line; at the bound it is within.
// The frame loop's quick look clears a state only when the exact test does,
// and clears every state well inside the bounds; with AVX2 its test is the
// exact one.
#include "standin/World.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

VECTOR3& Vector(VESSELSTATUS& s, int v) {
    VECTOR3* of[] = {&s.pos, &s.vel, &s.orient, &s.angvel};
    return *of[v];
}

TEST(StateBounds, EachNumberOutOfItsBoundNamesItsLine) {
    struct Line {
        const char* key;
        double bound;  // m, m/s, rad, rad/s; 0: finite only
    };
    const Line lines[] = {{"POS", 1e12}, {"VEL", 3e8}, {"ORIENT", 0}, {"ANGVEL", 1e3}};
    const double inf = std::numeric_limits<double>::infinity();
    VESSELSTATUS within{};
    EXPECT_EQ(standin::VectorOutOfBounds(within), nullptr);
    for (int v = 0; v < 4; ++v) {
        for (int i = 0; i < 3; ++i) {
            for (double sign : {1.0, -1.0}) {
                std::vector<double> out = {std::nan(""), sign * inf};
                if (lines[v].bound > 0) out.push_back(sign * std::nextafter(lines[v].bound, inf));
                for (double bad : out) {
                    VESSELSTATUS s{};
                    double* n = &Vector(s, v).x + i;
                    if (lines[v].bound > 0) {
                        *n = sign * lines[v].bound;  // at the bound: within
                        EXPECT_EQ(standin::VectorOutOfBounds(s), nullptr) << lines[v].key << " " << i;
                    }
                    *n = bad;
                    const standin::HostVectorLine* broken = standin::VectorOutOfBounds(s);
                    ASSERT_NE(broken, nullptr) << lines[v].key << " " << i << " " << bad;
                    EXPECT_EQ(std::string(broken->key), lines[v].key) << i << " " << bad;
                }
            }
        }
    }
}

TEST(StateBounds, QuickLookClearsOnlyWhatIsWithin) {
    struct Line {
        const char* key;
        double bound;  // m, m/s, rad, rad/s; the largest double: finite only
    };
    const double inf = std::numeric_limits<double>::infinity(), most = std::numeric_limits<double>::max();
    const Line lines[] = {{"POS", 1e12}, {"VEL", 3e8}, {"ORIENT", most}, {"ANGVEL", 1e3}};
    VESSELSTATUS typical{};
    typical.pos = {-6.2e6, 1.9e6, 2.2e5};
    typical.vel = {-1.3e3, -7.6e3, 0.5};
    typical.angvel = {1e-3, -2e-4, 0};
    typical.orient = {3.1, -1.5, -0.0};
    EXPECT_TRUE(standin::SurelyWithinBounds(typical));
    EXPECT_TRUE(standin::SurelyWithinBounds(VESSELSTATUS{}));
    for (int v = 0; v < 4; ++v) {
        const double b = lines[v].bound;
        const double inside = b * (1 - 1e-5);  // clear of the bound by more than the look's doubt
        for (int i = 0; i < 3; ++i) {
            for (double sign : {1.0, -1.0}) {
                for (double n : {inside, b, std::nextafter(b, 0.0), b * (1 - 1e-7), std::nextafter(b, inf), 2 * b, most,
                                 inf, std::nan(""), 5e-324, 0.0}) {
                    VESSELSTATUS s = typical;
                    (&Vector(s, v).x)[i] = sign * n;
                    const bool within = standin::AllWithinBounds(s);
                    const bool cleared = standin::SurelyWithinBounds(s);
#if defined(STANDIN_BOUNDS_AVX2)
                    if (__builtin_cpu_supports("avx2")) {
                        EXPECT_EQ(standin::AllWithinBoundsAvx2(s), within) << lines[v].key << " " << i << " " << sign * n;
                    }
#endif
                    if (cleared) {
                        EXPECT_TRUE(within) << lines[v].key << " " << i << " " << sign * n;
                    }
                    if (n <= inside) {
                        EXPECT_TRUE(cleared) << lines[v].key << " " << i << " " << sign * n;
                    }
                }
            }
        }
    }
}

}  // namespace
