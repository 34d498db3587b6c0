// The configuration of the stack: the staging keeps it, the gear and the
// EVA platform command act only in one of its values.
#pragma once

#include <cstdint>

namespace corvanta {

/// A 32-bit signed integer in memory and in scenario files, which may hold any loaded value.
enum StackConfig : std::int32_t {
    ConfigPad = 0,      ///< full stack, boosters not ignited
    ConfigBoost = 1,    ///< full stack, boosters burning
    ConfigTank = 2,     ///< shuttle with external tank, boosters gone
    ConfigShuttle = 3,  ///< shuttle alone
};

static_assert(sizeof(StackConfig) == 4);

}  // namespace corvanta
