// Osculating orbit of a body over the host's planet (physics/Planet.h): the
// two-body ellipse (or escape path) its position and velocity lie on now.
// The planet's axis is the frame's z: the inclination is the angle between
// the orbit's angular momentum and +z (0 to 180 deg, 90 for the samples'
// launch from the pad on the +z axis).
#pragma once

#include "host/KelvaneApi.h"

#include <string>

namespace kelvane {

struct Orbit {
    double periapsisAltitude;  ///< m above the surface; negative when the path meets the ground
    double apoapsisAltitude;   ///< m; +infinity when the body escapes (eccentricity 1 or more)
    double inclination;        ///< rad; NaN without angular momentum (at rest, or falling straight)
    double eccentricity;
    double semiMajorAxis;      ///< m; +infinity on a parabola, negative on a hyperbola
};

/// The orbit of position `pos` and velocity `vel` (m, m/s, from the planet's
/// centre). Every field is NaN at the centre itself or for a value that is not finite.
Orbit OrbitOf(const VECTOR3& pos, const VECTOR3& vel);

/// Whether the orbit's periapsis lies farther than `radius` (m) from the
/// centre, for a body farther than that now.
bool PeriapsisAbove(const VECTOR3& pos, const VECTOR3& vel, double radius);

/// Seconds until the body next passes its apoapsis: 0 on a circle (every
/// point is one), +infinity when it escapes, NaN where OrbitOf is.
double TimeToApoapsis(const VECTOR3& pos, const VECTOR3& vel);

/// A closed path whose periapsis lies under the ground: it comes down.
bool Ballistic(const Orbit& orbit);

/// The path in the timeline's words: "orbit 248.3 x 251.0 km, inclination
/// 90.0 deg"; "ballistic, apoapsis 79.1 km"; "escaping, periapsis 300.0 km,
/// inclination ..."; "no orbit".
std::string OrbitText(const Orbit& orbit);
/// Its first words, for a readout: "248.3 x 251.0 km", "ballistic, apoapsis
/// 79.1 km", "escaping, periapsis 300.0 km"; "-" for none.
std::string ApsidesText(const Orbit& orbit);

}  // namespace kelvane
