/*
 * Advances a 64-bit state by a constant and mixes it into each output; the other draws are built
 * on Next, so the order of calls decides what each one gets.
 */
#include "kelvane/validate/Random.h"

namespace kelvane::validate {

Random::Random(std::uint64_t seed, std::uint64_t salt) : state_(seed ^ (salt * 0x9E3779B97F4A7C15ull)) {
    Next();
}

// SplitMix64.
std::uint64_t Random::Next() {
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

std::uint64_t Random::Below(std::uint64_t n) { return n == 0 ? 0 : Next() % n; }

int Random::Int(int lo, int hi) {
    // Computed in 64 bits, as the full int range holds 2^32 values.
    const auto span = static_cast<std::uint64_t>(static_cast<std::int64_t>(hi) - lo + 1);
    return static_cast<int>(lo + static_cast<std::int64_t>(Below(span)));
}

double Random::Real(double lo, double hi) {
    // The top 53 bits fill a double's precision, giving 0 up to but not including 1.
    const double unit = static_cast<double>(Next() >> 11) * 0x1.0p-53;
    return lo + (hi - lo) * unit;
}

bool Random::Chance(double p) { return Real(0, 1) < p; }

std::string Random::Name(int length) {
    static constexpr char ALPHABET[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789_";
    std::string s;
    for (int i = 0; i < length; ++i) s += ALPHABET[Below(sizeof ALPHABET - 1)];
    return s;
}

}  // namespace kelvane::validate
