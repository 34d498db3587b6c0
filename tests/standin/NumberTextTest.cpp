// The shortest text of a double or a float, remembered for values written
// lately: the text must be the one std::to_chars gives, whether the value was
// written before, was pushed out by another value, or never seen, and a
// float's never a double's of the same bits.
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

// A number beyond what a double holds reads as the arithmetic rounds it, so
// that the range check after it names the range: an infinity above the
// largest double, 0 below the least; a word that is no number is refused.
TEST(NumberText, ANumberBeyondADoubleReadsAsItsRoundedValue) {
    const double inf = std::numeric_limits<double>::infinity();
    const struct {
        const char* text;
        double value;
    } numbers[] = {
        {"1e400", inf},   {"-1e400", -inf},  {"+1.5e309", inf},  {"1e99999999999999999999", inf},
        {"1e-400", 0.0},  {"-1e-400", -0.0}, {"0.0001e-321", 0.0}, {"123456789e-400", 0.0},
        {"5e-324", std::numeric_limits<double>::denorm_min()},   {"1e308", 1e308},
    };
    for (const auto& n : numbers) {
        double v = 1;
        ASSERT_TRUE(standin::ParseDouble(n.text, v)) << n.text;
        EXPECT_EQ(v, n.value) << n.text;
        EXPECT_EQ(std::signbit(v), std::signbit(n.value)) << n.text;
    }
    std::string digits(400, '9');
    double v = 0;
    ASSERT_TRUE(standin::ParseDouble(digits, v));
    EXPECT_EQ(v, inf);
    ASSERT_TRUE(standin::ParseDouble("0." + std::string(400, '0') + "1", v));
    EXPECT_EQ(v, 0.0);
    for (const char* word : {"1e", "e400", "1e400x", "--1", "", "1,5"}) EXPECT_FALSE(standin::ParseDouble(word, v)) << word;
}

std::string Shortest(float v) {
    char buf[standin::SHORTEST_DOUBLE_SIZE];
    return std::string(buf, standin::WriteShortest(buf, v));
}

std::string ExpectedFloat(float v) {
    char buf[64];
    return std::string(buf, std::to_chars(buf, buf + sizeof buf, v).ptr);
}

TEST(NumberText, AFloatAndADoubleOfTheSameBitsKeepTheirOwnTexts) {
    for (float f : {0.1f, -1.5f, 3.14159f, 1e-30f, 0.0f}) {
        const double sameBits = std::bit_cast<double>(static_cast<std::uint64_t>(std::bit_cast<std::uint32_t>(f)));
        for (int pass = 0; pass < 2; ++pass) {
            EXPECT_EQ(Shortest(f), ExpectedFloat(f)) << f;
            EXPECT_EQ(standin::FormatDouble(sameBits), Expected(sameBits)) << f;
            EXPECT_EQ(standin::FormatDouble(static_cast<double>(f)), Expected(static_cast<double>(f))) << f;
        }
    }
}

}  // namespace
