// The bounds of a body's state that every step checks: each of the twelve
// numbers alone out of its bound names its line; at the bound it is within.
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

}  // namespace
