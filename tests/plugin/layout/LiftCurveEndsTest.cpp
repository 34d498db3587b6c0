// Beyond its end nodes the lift curve is 0, out to infinity.
#include "layout/LiftCurve.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

TEST(LiftCurveEnds, AnglesBeyondTheEndNodesGiveZeroOutToInfinity) {
    // 200 degrees, about 3.49 radians, is a finite angle just past half a turn; the other inputs
    // go up to the largest double and infinity.
    const double rad = 3.14159265359 * (1.0 / 180);
    const double inf = std::numeric_limits<double>::infinity();
    for (double aoa : {200 * rad, -200 * rad, 1e300, -1e300, std::numeric_limits<double>::max(), inf, -inf}) {
        const double cl = corvanta::LiftCoeff(aoa);
        EXPECT_EQ(cl, 0) << aoa;
        // Needed beside the equality check, since -0.0 compares equal to 0.
        EXPECT_FALSE(std::signbit(cl)) << aoa;
    }
    // Not a number is passed on and not turned into a lift of 0.
    EXPECT_TRUE(std::isnan(corvanta::LiftCoeff(std::nan(""))));
}

}  // namespace
