// The lift curve over the whole circle of angles of attack.
#include "base/ModuleConstants.h"
#include "layout/LiftCurve.h"
#include "layout/LiftCurveTable.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <numbers>

namespace {

using corvanta::LiftCoeff;
using corvanta::RAD;

// Comparing the raw 64 bits makes each check exact and also tells 0.0 from -0.0, which a plain ==
// treats as equal. A case that expects 0 therefore fails if the curve returns a negative zero.
std::uint64_t Bits(double v) { return std::bit_cast<std::uint64_t>(v); }

TEST(LiftCurve, GivesTheCurvesValuesBitForBit) {
    struct Case {
        double aoa;
        double cl;
        const char* what;
    };
    const double pi = std::numbers::pi;
    // Values between nodes follow the straight line joining the neighbours. At 0 deg the curve is
    // 1/16 of the way from 0 at -1 deg to 0.8 at 15 deg, giving 0.05; at 40 deg it is 0.8 * 20/35
    // = 0.457.
    const Case cases[] = {
        {0, 0.05, "0"},
        {10 * RAD, 0.55, "10 deg"},
        {15 * RAD, 0.8, "15 deg, on a node"},
        {20 * RAD, 1.0, "20 deg, the maximum"},
        {22.5 * RAD, 0.8999999999999999, "22.5 deg"},
        {25 * RAD, 0.8, "25 deg, on a node"},
        {40 * RAD, 0.4571428571428572, "40 deg"},
        {-30 * RAD, -0.2, "-30 deg, the minimum"},
        {-45 * RAD, -0.1, "-45 deg"},
        {-10 * RAD, -0.06206896551724139, "-10 deg"},
        {-1 * RAD, 0, "-1 deg"},
        {60 * RAD, 0, "60 deg"},
        {-60 * RAD, 0, "-60 deg"},
        {90 * RAD, 0, "90 deg"},
        {-90 * RAD, 0, "-90 deg"},
        {180 * RAD, 0, "180 deg"},
        {-180 * RAD, 0, "-180 deg"},
        {pi, 0, "pi"},
        {-pi, 0, "-pi"},
        {200 * RAD, 0, "200 deg"},
        {-200 * RAD, 0, "-200 deg"},
        {1e300, 0, "far above"},
        {-1e300, 0, "far below"},
    };
    for (const Case& k : cases) {
        const double first = LiftCoeff(k.aoa);
        EXPECT_EQ(Bits(first), Bits(k.cl)) << k.what << ": " << first;
        // The second call must repeat the first bit for bit, so a result cannot depend on an
        // earlier call.
        EXPECT_EQ(Bits(LiftCoeff(k.aoa)), Bits(first)) << k.what << " again";
    }
}

// Products and quotients computed now, at run time, from a RAD the compiler
// cannot fold: the compiled tables must hold these very doubles.
TEST(LiftCurve, TablesHoldWhatConstructionOnFirstUseGives) {
    volatile double pi = 3.14159265359;
    const double rad = pi * (1.0 / 180.0);
    // Every node below is scaled by rad, so a mismatch here would make all later comparisons
    // meaningless; hence the assertion stops the test.
    ASSERT_EQ(Bits(rad), Bits(RAD));
    const double deg[9] = {-180, -60, -30, -1, 15, 20, 25, 60, 180};
    const double cl[9] = {0, 0, -0.2, 0, 0.8, 1.0, 0.8, 0, 0};
    double aoa[9];
    for (int i = 0; i < 9; ++i) aoa[i] = deg[i] * rad;
    for (int i = 0; i < 9; ++i) {
        EXPECT_EQ(Bits(corvanta::LIFT_AOA[i]), Bits(aoa[i])) << "node " << i;
        EXPECT_EQ(Bits(corvanta::LIFT_CL[i]), Bits(cl[i])) << "node " << i;
        // Node 8 has no right neighbour, so its slope entry is 0 and nothing is read past the
        // arrays.
        const double slope = i < 8 ? (cl[i + 1] - cl[i]) / (aoa[i + 1] - aoa[i]) : 0.0;
        EXPECT_EQ(Bits(corvanta::LIFT_SLOPE[i]), Bits(slope)) << "segment " << i;
    }
    // The end nodes lie a hair outside the circle.
    EXPECT_LT(corvanta::LIFT_AOA[0], -std::numbers::pi);
    // The literal 3.14159265359 exceeds pi by about 2e-13, which pushes the 180 degree nodes past
    // it.
    EXPECT_GT(corvanta::LIFT_AOA[8], std::numbers::pi);
}

}  // namespace
