// The shortest text of a double, remembered for values written lately: the
// text must be the one std::to_chars gives, whether the value was written
// before, was pushed out by another value, or never seen.
#include "standin/NumberText.h"

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

std::string Expected(double v) {
    char buf[64];
    return std::string(buf, std::to_chars(buf, buf + sizeof buf, v).ptr);
}

TEST(NumberText, ShortestTextIsToCharsFirstAgainAndAfterOthersTookItsPlace) {
    std::vector<double> values = {0.0, -0.0, 1, -1, 0.1, 5.0200000000000005, 1e+22, 1e-07, 123456789012345680,
                                  std::numeric_limits<double>::min(), -std::numeric_limits<double>::max(),
                                  std::numeric_limits<double>::denorm_min(), -2.2250738585072014e-308,
                                  std::numeric_limits<double>::infinity(), std::nan("")};
    std::mt19937_64 random(7);
    for (int i = 0; i < 3000; ++i) {  // more values than are remembered: slots are taken over
        const double v = std::bit_cast<double>(random());
        if (std::isfinite(v)) values.push_back(v);
        values.push_back(static_cast<double>(i) * 0.01);
    }
    for (int pass = 0; pass < 2; ++pass) {
        for (double v : values) {
            EXPECT_EQ(standin::FormatDouble(v), Expected(v)) << "pass " << pass;
            EXPECT_EQ(standin::FormatDouble(v), Expected(v)) << "again, pass " << pass;
        }
    }
}

}  // namespace
