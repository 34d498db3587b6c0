// The locale-independent reads and the "%d %0.4f" text, against the C
// library's number conversions and formatted output in the "C" locale.
#include "commands/NumberText.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

using corvanta::ValueScanner;

// Gives the same text to ValueScanner and to strtod or strtoll, then compares whether a number was
// found, its value and where the read stopped. The stopping point is compared through the next
// token, which hides differences in skipped white space. This list of edge cases and a run of
// random texts both pass through the same two helpers. FormatMechanism is checked the same way,
// string against string, with snprintf as the reference.
const std::vector<std::string> TRICKY = {
    "", " ", "0", "-0", "+0", "7", "  42", "\t\n\v\f\r-13", "+", "-", "+-1", "-+1", "--1", "++1", "1.5", ".5", "5.",
    ".", "-.5", "+.5e1", "1e", "1e+", "1e-3", "1E3x", "e3", "0x", "0x1p3", "0X1P-2", "0x.8p1", "0x.p1", "0x1.8",
    "-0x10", "0xg", "0x-1", "0xinf", "inf", "-inf", "+INF", "infinity", "infinit", "nan", "-nan", "NaN(123)",
    "nan(", "nan(abc", "naN()", "in", "n", "00012", "1,5", "1 2", "12abc", "2147483647", "-2147483648",
    "4.9e-324", "2.2250738585072014e-308", "1.7976931348623157e308", "0.1e-5", "123456789012345678901234567890",
};

bool SameDouble(double a, double b) {
    // NaN never equals itself, so two NaNs are matched first, whatever their signs. The sign test
    // then tells -0 from 0, which == treats as equal.
    return (std::isnan(a) && std::isnan(b)) || (a == b && std::signbit(a) == std::signbit(b));
}

/// What is left after a read, as the next token shows it.
std::string NextToken(ValueScanner in) {
    char token[4096] = "";
    return in.Token(token, sizeof token) ? token : "";
}
std::string NextToken(const char* rest) { return NextToken(ValueScanner(rest)); }

// The number a formatted read takes is the longest prefix strtod takes, in the "C" locale.
void ExpectDoubleLikeStrtod(const std::string& text) {
    SCOPED_TRACE("text \"" + text + "\"");
    // strtod sets errno on a range error but never clears it, so an older ERANGE would be mistaken
    // for one from this text.
    errno = 0;
    char* end = nullptr;
    const double c = std::strtod(text.c_str(), &end);
    const bool cOk = end != text.c_str();
    const bool outOfRange = errno == ERANGE;
    double ours = -12345;
    ValueScanner in(text);
    const bool ok = in.Double(ours);
    // Only a number too large gets here. The word "inf" also yields infinity but without ERANGE,
    // and goes on to the normal comparison.
    if (outOfRange && std::isinf(c)) {
        EXPECT_FALSE(ok) << "an overflowing number does not parse";
        EXPECT_EQ(ours, -12345);
        return;
    }
    if (outOfRange && !ok) return;  // below the normal range: refused, or read as below
    ASSERT_EQ(ok, cOk);
    if (!ok) {
        EXPECT_EQ(ours, -12345) << "a failed read leaves its target";
        // A failed read may skip white space but must not eat part of the token, so the rest has
        // to match the untouched text.
        EXPECT_EQ(NextToken(in), NextToken(text.c_str()));
        return;
    }
    EXPECT_TRUE(SameDouble(ours, c)) << ours << " vs " << c;
    EXPECT_EQ(NextToken(in), NextToken(end));
}

void ExpectIntLikeStrtol(const std::string& text) {
    SCOPED_TRACE("text \"" + text + "\"");
    errno = 0;
    char* end = nullptr;
    // The 64-bit read makes values just beyond 32 bits visible: 2147483648 is caught by the
    // comparison with INT32_MAX, longer ones by ERANGE. In base 10, "0x10" reads as 0 and leaves
    // "x10".
    const long long c = std::strtoll(text.c_str(), &end, 10);
    const bool cOk = end != text.c_str();
    std::int32_t ours = -777;
    ValueScanner in(text);
    const bool ok = in.Int(ours);
    if (cOk && (errno == ERANGE || c > INT32_MAX || c < INT32_MIN)) {
        EXPECT_FALSE(ok) << "an integer beyond 32 bits does not parse";
        EXPECT_EQ(ours, -777);
        return;
    }
    ASSERT_EQ(ok, cOk);
    if (!ok) {
        EXPECT_EQ(ours, -777);
        return;
    }
    EXPECT_EQ(ours, c);
    EXPECT_EQ(NextToken(in), NextToken(end));
}

TEST(ValueScanner, ReadsNumbersAsTheCLibraryDoes) {
    for (const auto& t : TRICKY) {
        ExpectDoubleLikeStrtod(t);
        ExpectIntLikeStrtol(t);
        // Adds leading space and a following token, so the rest after the number is not empty.
        // Below, the glued "x" must end an integer: "7x" gives 7 and leaves "x".
        ExpectDoubleLikeStrtod(" " + t + " 9");
        ExpectIntLikeStrtol("\t" + t + "x");
    }
}

TEST(ValueScanner, ReadsRandomTextsAsTheCLibraryDoes) {
    const std::string alphabet = "0123456789+-.eExXpPaAnNiIfFtTyY() \t";
    // A fixed seed gives the same texts on every run, so a failure can be repeated.
    std::mt19937 rng(99);
    for (int i = 0; i < 200000; ++i) {
        std::string t;
        const std::size_t n = rng() % 14;
        for (std::size_t k = 0; k < n; ++k) t += alphabet[rng() % alphabet.size()];
        ExpectDoubleLikeStrtod(t);
        ExpectIntLikeStrtol(t);
        // Stops at the first failing text instead of reporting thousands.
        if (testing::Test::HasFailure()) return;
    }
}

TEST(ValueScanner, ReadsInSequenceAndStopsAtTheFirstFailure) {
    ValueScanner in(" 3 0.25 1 2 x 5");
    std::int32_t status = 0;
    double proc = 0, a = 0, b = 0, c = -1;
    EXPECT_TRUE(in.Int(status));
    EXPECT_TRUE(in.Double(proc));
    EXPECT_TRUE(in.Double(a));
    EXPECT_TRUE(in.Double(b));
    // The "x" is no number, so the read fails and c keeps its -1.
    EXPECT_FALSE(in.Double(c));
    EXPECT_EQ(c, -1);
    EXPECT_EQ(status, 3);
    EXPECT_EQ(proc, 0.25);
    EXPECT_EQ(b, 2);
}

TEST(ValueScanner, TakesATokenThatFitsItsFieldAndRefusesOneThatDoesNot) {
    // Holds seven characters and the terminator: "seven77" just fits, while "eight888" has eight
    // and is refused without changing the field.
    char field[8] = "keep";
    EXPECT_TRUE(ValueScanner("  seven77 tail").Token(field, sizeof field));
    EXPECT_STREQ(field, "seven77");
    EXPECT_FALSE(ValueScanner("eight888").Token(field, sizeof field));
    EXPECT_STREQ(field, "seven77");
    EXPECT_FALSE(ValueScanner(" \t ").Token(field, sizeof field));
    EXPECT_FALSE(ValueScanner("").Token(field, sizeof field));
    EXPECT_STREQ(field, "seven77");
    // Bytes outside ASCII are not white space, whatever the locale says.
    EXPECT_TRUE(ValueScanner("\xa0\x85z").Token(field, sizeof field));
    EXPECT_STREQ(field, "\xa0\x85z");
}

TEST(MechanismText, MatchesPrintfInTheCLocale) {
    std::vector<double> positions = {0, -0.0, 1, 0.25, 0.5, 0.00005, 0.00015, 0.12345, 0.99995, 0.999949999,
                                     1e-300, 123456.789, -3.25, 1e22, 1.7976931348623157e308, -1.7976931348623157e308,
                                     HUGE_VAL, -HUGE_VAL, std::nan(""), -std::nan("")};
    std::mt19937 rng(5);
    std::uniform_real_distribution<double> unit(0, 1);
    for (int i = 0; i < 20000; ++i) positions.push_back(unit(rng));
    // Scales by powers of two from -1000 to 999, reaching both tiny values that print as 0.0000
    // and numbers with hundreds of digits.
    for (int i = 0; i < 2000; ++i) positions.push_back(std::ldexp(unit(rng), static_cast<int>(rng() % 2000) - 1000));
    // The smallest value is written as a subtraction because 2147483648 does not fit a 32-bit int
    // before the minus applies.
    const std::int32_t statuses[] = {0, 1, 2, 3, -1, 2147483647, -2147483647 - 1};
    std::size_t k = 0;
    for (double p : positions) {
        const std::int32_t st = statuses[k++ % std::size(statuses)];
        // The largest double has 309 digits before the point; with sign, decimals and status it
        // still fits in 512.
        std::vector<char> expected(512);
        std::snprintf(expected.data(), expected.size(), "%d %0.4f", st, p);
        const auto ours = corvanta::FormatMechanism(st, p);
        ASSERT_STREQ(ours.text, expected.data()) << st << " " << p;
    }
}

}  // namespace
