// Constants every subsystem of the module shares.
#pragma once

namespace corvanta {

/// The module's value of pi, used throughout.
inline constexpr double PI = 3.14159265359;
/// Degrees to radians: every angle given in degrees is multiplied by this.
inline constexpr double RAD = PI * (1.0 / 180.0);

static_assert(RAD == 0.017453292519944444);

inline constexpr int NAME_SIZE = 256;  ///< payload names and spawned-vessel names, terminator included

}  // namespace corvanta
