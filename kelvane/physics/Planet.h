// The host's planet: a sphere that does not turn, with central gravity and an
// exponential atmosphere. Positions are relative to its centre.
#pragma once

#include <cmath>

namespace kelvane {

inline constexpr double PLANET_RADIUS = 6371000;        ///< m
inline constexpr double PLANET_GM = 3.986004418e14;     ///< m^3/s^2
inline constexpr double SEA_LEVEL_PRESSURE = 101400;    ///< Pa
inline constexpr double SEA_LEVEL_DENSITY = 1.225;      ///< kg/m^3
inline constexpr double SCALE_HEIGHT = 8500;            ///< m, pressure and density fall by e over it
/// Above this the air is taken as gone: pressure and drag are zero.
inline constexpr double ATMOSPHERE_TOP = 200000;        ///< m

/// exp(-h / H), or 0 above the atmosphere's top.
inline double AirFraction(double altitude) {
    return altitude < ATMOSPHERE_TOP ? std::exp(-altitude / SCALE_HEIGHT) : 0.0;
}

}  // namespace kelvane
