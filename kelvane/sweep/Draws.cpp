#include "kelvane/sweep/Draws.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace kelvane::sweep {

namespace {

// SplitMix64's output function: every bit of its input reaches every bit of its output.
std::uint64_t Mix(std::uint64_t x) {
    x += 0x9E3779B97F4A7C15ull;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    return x ^ (x >> 31);
}

// The most tries for a cut normal: its bounds hold at least 1 % of it (the
// sweep file's reader sees to that), so running out has no chance to speak of.
constexpr int kMostTries = 100000;

double Normal(std::uint64_t seed, std::uint64_t run, std::uint64_t vary, std::uint64_t pair, double mean, double sd) {
    // Box-Muller, the cosine half: 1 - u lies in (0, 1], so the logarithm is finite.
    const double u1 = Uniform01(seed, run, vary, 2 * pair), u2 = Uniform01(seed, run, vary, 2 * pair + 1);
    return mean + sd * std::sqrt(-2 * std::log(1 - u1)) * std::cos(2 * std::numbers::pi * u2);
}

}  // namespace

// A counter-based generator rather than the standard library's engines and
// distributions, whose algorithms differ between library implementations:
// the same seed gives the same rows on every machine.
double Uniform01(std::uint64_t seed, std::uint64_t run, std::uint64_t vary, std::uint64_t count) {
    const std::uint64_t key = Mix(Mix(Mix(seed) ^ run) ^ ((vary << 40) ^ count));
    return static_cast<double>(key >> 11) * 0x1p-53;
}

double Draw(const Vary& vary, std::uint64_t seed, std::uint64_t run, std::uint64_t varyIndex) {
    if (vary.distribution == Distribution::Uniform)
        return vary.a + (vary.b - vary.a) * Uniform01(seed, run, varyIndex, 0);
    for (int t = 0; t < kMostTries; ++t) {
        const double x = Normal(seed, run, varyIndex, static_cast<std::uint64_t>(t), vary.a, vary.b);
        if (x >= vary.lo && x <= vary.hi) return x;
    }
    return std::clamp(vary.a, vary.lo, vary.hi);
}

}  // namespace kelvane::sweep
