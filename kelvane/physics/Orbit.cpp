#include "kelvane/physics/Orbit.h"

#include "kelvane/physics/Planet.h"
#include "kelvane/physics/Vector.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace kelvane {

Orbit OrbitOf(const VECTOR3& pos, const VECTOR3& vel) {
    constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
    constexpr double INF = std::numeric_limits<double>::infinity();
    const double r = Length(pos);
    if (!(r > 0) || !std::isfinite(r) || !std::isfinite(Length(vel))) return {NaN, NaN, NaN, NaN, NaN};
    const VECTOR3 h = Cross(pos, vel);
    const double hh = Dot(h, h);
    const double energy = Dot(vel, vel) / 2 - PLANET_GM / r;
    // e from energy and angular momentum, and the apsides as h^2 / (GM (1 -+ e)):
    // sound at e = 0 and for a straight fall (h = 0, periapsis at the centre).
    const double e = std::sqrt(std::max(0.0, 1 + 2 * energy * hh / (PLANET_GM * PLANET_GM)));
    const double p = hh / PLANET_GM;
    Orbit o;
    o.eccentricity = e;
    o.semiMajorAxis = energy == 0 ? INF : -PLANET_GM / (2 * energy);
    o.periapsisAltitude = p / (1 + e) - PLANET_RADIUS;
    o.apoapsisAltitude = e < 1 ? p / (1 - e) - PLANET_RADIUS : INF;
    if (hh == 0) {
        // A straight line through the centre: the apoapsis is where it stops
        // climbing, r / (1 - r v^2 / 2GM), if it does.
        o.apoapsisAltitude = energy < 0 ? -PLANET_GM / energy - PLANET_RADIUS : INF;
    }
    o.inclination = hh > 0 ? std::acos(std::clamp(h.z / std::sqrt(hh), -1.0, 1.0)) : NaN;
    return o;
}

}  // namespace kelvane
