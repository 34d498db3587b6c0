// The launch pitch programme of a thrusting plug-in vessel. Its plane holds
// the local vertical and is fixed at the first guided step: from the
// velocity where the body already moves sideways (over 1 m/s), otherwise
// toward the side opposite the body's +y axis (on the pad, +y points at the
// shuttle side of the stack and the stack pitches away from it).
//
// The nose's elevation above the local horizon is the larger of
// - the profile: 90 deg below 1 km, then 90 deg * (1 - sqrt((h - 1 km) / 119 km)),
//   level from 120 km on;
// - the climb law: the elevation whose thrust holds the vertical speed at
//   v* = clamp((300 km - h) / 60 s, -150, 150) m/s, closing the difference
//   in 20 s against gravity less the centrifugal term (v_horizontal^2 / r);
//   its sine is clamped to [-0.5, 1].
// The body's +y stays in the plane on the sky side, so flying level it
// points up. The angular velocity is held at zero while the programme steers.
#pragma once

#include "kelvane/physics/Body.h"

namespace kelvane {

inline constexpr double PITCH_START_ALTITUDE = 1000;       ///< m, vertical below
inline constexpr double PITCH_LEVEL_ALTITUDE = 120000;     ///< m, the profile is level from here
inline constexpr double CLIMB_TARGET_ALTITUDE = 300000;    ///< m
inline constexpr double CLIMB_TIME = 60;                   ///< s, altitude error to vertical speed
inline constexpr double CLIMB_SPEED_LIMIT = 150;           ///< m/s
inline constexpr double CLIMB_RESPONSE = 20;               ///< s, vertical speed error to acceleration

/// Where a body is and how it moves against its local vertical, worked out
/// once a step for everything that steers it.
struct LocalFrame {
    double r;      ///< m from the centre
    VECTOR3 up;    ///< the local vertical
    double vUp;    ///< m/s along it
    VECTOR3 side;  ///< the velocity across it
    double vSide;  ///< m/s across it
    static LocalFrame Of(const VESSELSTATUS& s, double r, const VECTOR3& up) {
        const double vUp = Dot(s.vel, up);
        const VECTOR3 side = s.vel - vUp * up;
        return {r, up, vUp, side, Length(side)};
    }
    static LocalFrame Of(const VESSELSTATUS& s) {
        const double r = Length(s.pos);
        return Of(s, r, (1 / r) * s.pos);
    }
};

/// The programme's nose elevation (rad) at altitude h (m), vertical speed
/// vUp, horizontal speed vSide (m/s), radius r (m), thrust per mass (m/s^2).
double ProgrammeElevation(double h, double vUp, double vSide, double r, double thrustPerMass);

/// The nose `elevation` (rad) above the local horizon, in the programme's
/// plane (fixed here at the first call, as above), +y on the sky side.
Mat3 PointInPlane(Body& body, const LocalFrame& here, const Mat3& current, double elevation);
inline Mat3 PointInPlane(Body& body, const VESSELSTATUS& status, const Mat3& current, double elevation) {
    return PointInPlane(body, LocalFrame::Of(status), current, elevation);
}

/// The orientation the programme gives the body now: PointInPlane at the
/// programme's elevation, in one call.
Mat3 SteerByProgramme(Body& body, const LocalFrame& here, const Mat3& current, double thrustPerMass);
inline Mat3 SteerByProgramme(Body& body, const VESSELSTATUS& status, const Mat3& current, double thrustPerMass) {
    return SteerByProgramme(body, LocalFrame::Of(status), current, thrustPerMass);
}

}  // namespace kelvane
