// The bounds of a body's state that every step checks: each of the twelve
// numbers alone out of its bound names its line; at the bound it is within. A
// turned body is judged by the angles a save would make from its rotation.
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

TEST(StateBounds, ATurnedBodyIsJudgedByTheAnglesItsRotationGives) {
    const double nan = std::nan("");
    KvObject o;
    o.status.pos = {0, 0, 7e6};
    o.Turn(standin::RotationOfAngles({0.3, -1.2, 2}));
    EXPECT_EQ(standin::StateOutOfBounds(o), nullptr);
    EXPECT_TRUE(o.AnglesToMake());  // judged without making them

    standin::Mat3 broken = standin::RotationOfAngles({0.3, -1.2, 2});
    broken.m[1][2] = nan;
    o.Turn(broken);
    const standin::HostVectorLine* line = standin::StateOutOfBounds(o);
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(std::string(line->key), "ORIENT");

    // Angles written over the turn are what a save writes.
    o.Turn(broken);
    o.status.orient = {1, 2, 3};
    EXPECT_EQ(standin::StateOutOfBounds(o), nullptr);
    o.Turn(standin::RotationOfAngles({0.3, -1.2, 2}));
    o.status.orient = {0.1, nan, 0.3};
    line = standin::StateOutOfBounds(o);
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(std::string(line->key), "ORIENT");
}

}  // namespace
