#include "kelvane/physics/PitchProgramme.h"

#include "kelvane/physics/Clones.h"
#include "kelvane/physics/Planet.h"

#include <algorithm>
#include <cmath>

namespace kelvane {

namespace {

constexpr double HALF_PI = 1.5707963267948966;

// Both parts always inline, so that a steered step makes one call:
// SteerByProgramme below.
[[gnu::always_inline]] inline double Elevation(double h, double vUp, double vSide, double r, double thrustPerMass) {
    if (h < PITCH_START_ALTITUDE) return HALF_PI;
    const double x = std::min(1.0, (h - PITCH_START_ALTITUDE) / (PITCH_LEVEL_ALTITUDE - PITCH_START_ALTITUDE));
    const double profile = HALF_PI * (1 - std::sqrt(x));
    if (thrustPerMass <= 0) return profile;
    const double target = std::clamp((CLIMB_TARGET_ALTITUDE - h) / CLIMB_TIME, -CLIMB_SPEED_LIMIT, CLIMB_SPEED_LIMIT);
    const double need = PLANET_GM / (r * r) - vSide * vSide / r + (target - vUp) / CLIMB_RESPONSE;
    const double sine = std::clamp(need / thrustPerMass, -0.5, 1.0);
    // The profile is +0 or above, and the climb's angle no more than +0 where
    // its sine is (or NaN, which the larger of the two drops): no asin then.
    if (!(sine > 0)) return profile;
    return std::max(profile, std::asin(sine));
}

[[gnu::always_inline]] inline Mat3 InPlane(Body& body, const LocalFrame& here, const Mat3& current, double e) {
    const VECTOR3& up = here.up;
    const VECTOR3& side = here.side;
    const double vSide = here.vSide;
    if (!body.guided) {
        VECTOR3 downrange;
        if (vSide > 1) {
            downrange = (1 / vSide) * side;
        } else {
            const VECTOR3 y = current.Column(1);
            downrange = Unit(Dot(y, up) * up - y);
            if (Length(downrange) == 0) {  // +y along the vertical: the side of +x instead
                const VECTOR3 x = current.Column(0);
                downrange = Unit(x - Dot(x, up) * up);
            }
        }
        body.planeNormal = Unit(Cross(up, downrange));
        body.guided = true;
    }
    const VECTOR3 downrange = Unit(Cross(body.planeNormal, up));
    const double ce = std::cos(e), se = std::sin(e);
    const VECTOR3 nose = se * up + ce * downrange;
    const VECTOR3 top = ce * up - se * downrange;
    return Mat3::OfColumns(Cross(top, nose), top, nose);
}

}  // namespace

KELVANE_STEP_CLONES double ProgrammeElevation(double h, double vUp, double vSide, double r, double thrustPerMass) {
    return Elevation(h, vUp, vSide, r, thrustPerMass);
}

KELVANE_STEP_CLONES Mat3 PointInPlane(Body& body, const LocalFrame& here, const Mat3& current, double e) {
    return InPlane(body, here, current, e);
}

KELVANE_STEP_CLONES Mat3 SteerByProgramme(Body& body, const LocalFrame& here, const Mat3& current, double thrustPerMass) {
    return InPlane(body, here, current, Elevation(here.r - PLANET_RADIUS, here.vUp, here.vSide, here.r, thrustPerMass));
}

}  // namespace kelvane
