// A small seeded generator whose sequence is the same on every platform and
// standard library, so that a seed replays a failure anywhere.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kelvane::validate {

class Random {
public:
    /// `salt` separates the streams of different checks that share a seed.
    explicit Random(std::uint64_t seed, std::uint64_t salt = 0);

    std::uint64_t Next();
    /// 0 .. n-1; 0 for n = 0.
    std::uint64_t Below(std::uint64_t n);
    int Int(int lo, int hi);  ///< lo .. hi inclusive
    double Real(double lo, double hi);
    bool Chance(double p);
    template <class T>
    const T& Pick(const std::vector<T>& v) {
        return v[static_cast<std::size_t>(Below(v.size()))];
    }
    /// Letters, digits and underscores, `length` of them.
    std::string Name(int length);

private:
    std::uint64_t state_;
};

}  // namespace kelvane::validate
