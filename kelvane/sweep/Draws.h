// The numbers each run of a sweep draws. Run i's numbers depend on the seed,
// i and the VARY's place alone, whatever ran before it or beside it, so that
// any run can be flown again by itself.
#pragma once

#include "kelvane/sweep/SweepFile.h"

#include <cstdint>

namespace kelvane::sweep {

/// A uniform number in [0, 1) from the seed, the run, the VARY and the draw's count within it.
double Uniform01(std::uint64_t seed, std::uint64_t run, std::uint64_t vary, std::uint64_t count);

/// The value `vary` (the `varyIndex`-th of its file) takes in run `run`.
double Draw(const Vary& vary, std::uint64_t seed, std::uint64_t run, std::uint64_t varyIndex);

}  // namespace kelvane::sweep
