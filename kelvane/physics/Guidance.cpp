#include "kelvane/physics/Guidance.h"

#include "kelvane/physics/Body.h"
#include "kelvane/physics/Orbit.h"
#include "kelvane/physics/PitchProgramme.h"
#include "kelvane/physics/Planet.h"

#include <algorithm>
#include <cmath>

namespace kelvane {

namespace {

// Seconds of burn for dv at thrust per mass aT and mass flow mdot (kg/s) from mass m.
double BurnTime(double dv, double aT, double mdot, double mass) {
    if (!(aT > 0)) return 0;
    if (!(mdot > 0)) return dv / aT;
    const double ve = aT * mass / mdot;  // the thrust's exhaust speed, the modifier's share included
    return mass / mdot * (1 - std::exp(-dv / ve));
}

// Speed along the local horizon, in the motion's own direction, that puts the
// apsides at radius r and at the target radius rT.
double LevelSpeed(double r, double rT) { return std::sqrt(2 * PLANET_GM * rT / (r * (r + rT))); }

// The velocity still to gain for the circularisation, and the horizon's direction of motion.
VECTOR3 VelocityToGo(const Guidance& g, const VESSELSTATUS& s) {
    const double r = Length(s.pos);
    const VECTOR3 up = (1 / r) * s.pos;
    const VECTOR3 along = Unit(s.vel - Dot(s.vel, up) * up);
    return LevelSpeed(r, PLANET_RADIUS + g.apoapsis) * along - s.vel;
}

double Energy(const VECTOR3& pos, const VECTOR3& vel) { return Dot(vel, vel) / 2 - PLANET_GM / Length(pos); }

Mat3 Ascent(Body& body, const VESSELSTATUS& s, const Mat3& current, double aT, double mdot, double mass) {
    Guidance& g = body.guidance;
    const double r = Length(s.pos);
    if (!g.closedLoop && r - PLANET_RADIUS < GUIDANCE_START_ALTITUDE)
        return SteerByProgramme(body, s, current, aT);
    g.closedLoop = true;
    if (g.holding) return PointInPlane(body, s, current, g.heldElevation);

    const double rp = PLANET_RADIUS + g.periapsis, ra = PLANET_RADIUS + g.apoapsis;
    const double rI = PLANET_RADIUS + std::clamp(INSERTION_ALTITUDE, g.periapsis, g.apoapsis);
    const double vI = std::sqrt(PLANET_GM * (2 / rI - 2 / (rp + ra)));
    const double vSideI = std::sqrt(PLANET_GM * 2 * rp * ra / (rp + ra)) / rI;
    const double vUpI = std::sqrt(std::max(0.0, vI * vI - vSideI * vSideI));

    const VECTOR3 up = (1 / r) * s.pos;
    const double vUp = Dot(s.vel, up);
    const double vSide = Length(s.vel - vUp * up);
    const double gravity = PLANET_GM / (r * r) - vSide * vSide / r;
    const double dSide = vSideI - vSide, dUp = vUpI - vUp;
    // The time to go counts the gravity the burn must still hold off: a few rounds settle it.
    double t = 0;
    for (int i = 0; i < 4; ++i) t = BurnTime(std::hypot(dSide, dUp + gravity * t), aT, mdot, mass);
    t = std::max(t, 1e-3);
    const double radial = 6 * ((rI - r) - vUp * t) / (t * t) - 2 * dUp / t;
    const double elevation = std::asin(std::clamp((radial + gravity) / aT, -0.5, 0.9));
    if (t < GUIDANCE_HOLD_TIME) {
        g.holding = true;
        g.heldElevation = elevation;
    }
    return PointInPlane(body, s, current, elevation);
}

}  // namespace

void StartAscent(Guidance& g, double periapsis, double apoapsis) {
    g = Guidance{};
    g.ascentApoapsis = apoapsis;
    g.mode = GuidanceMode::Ascent;
    g.periapsis = periapsis;
    g.apoapsis = apoapsis;
}

void StartCircularisation(Guidance& g, double altitude) {
    g = Guidance{.ascentApoapsis = g.ascentApoapsis};
    g.mode = GuidanceMode::Circularise;
    g.periapsis = g.apoapsis = altitude;
}

double CircularisationTarget(const Guidance& g, const VESSELSTATUS& s) {
    return g.ascentApoapsis >= 0 ? g.ascentApoapsis : OrbitOf(s.pos, s.vel).apoapsisAltitude;
}

bool CircularisationDue(const Guidance& g, const VESSELSTATUS& s, double thrust, double massFlow, double mass) {
    if (g.mode != GuidanceMode::Circularise || g.burning) return false;
    const double toApoapsis = TimeToApoapsis(s.pos, s.vel);
    if (!std::isfinite(toApoapsis)) return false;
    const Orbit o = OrbitOf(s.pos, s.vel);
    const double ra = PLANET_RADIUS + o.apoapsisAltitude;
    const double h = Length(Cross(s.pos, s.vel));
    const double dv = std::abs(LevelSpeed(ra, PLANET_RADIUS + g.apoapsis) - h / ra);
    return toApoapsis <= BurnTime(dv, thrust / mass, massFlow, mass) / 2;
}

Mat3 SteerByGuidance(Body& body, const VESSELSTATUS& s, const Mat3& current, double aT, double mdot, double mass) {
    if (body.guidance.mode == GuidanceMode::Ascent) return Ascent(body, s, current, aT, mdot, mass);
    const VECTOR3 nose = Unit(VelocityToGo(body.guidance, s));
    const VECTOR3 up = Unit(s.pos);
    VECTOR3 top = up - Dot(up, nose) * nose;
    if (Length(top) == 0) top = current.Column(1);
    top = Unit(top);
    body.planeNormal = Unit(Cross(up, Unit(s.vel - Dot(s.vel, up) * up)));
    body.guided = true;
    return Mat3::OfColumns(Cross(top, nose), top, nose);
}

bool GuidanceTargetReached(Body& body, const VECTOR3& posBefore, const VECTOR3& velBefore, const VESSELSTATUS& after,
                           const Mat3& rotation, double aT, double dt, double& share) {
    const Guidance& g = body.guidance;
    share = 1;
    if (g.mode == GuidanceMode::Ascent) {
        if (!g.closedLoop) return false;
        // Cut within the step that reaches the target energy, the energy taken as growing evenly over it.
        const double target = -PLANET_GM / (2 * PLANET_RADIUS + g.periapsis + g.apoapsis);
        const double now = Energy(after.pos, after.vel);
        if (!(now >= target)) return false;
        const double before = Energy(posBefore, velBefore);
        share = now > before ? std::clamp((target - before) / (now - before), 0.0, 1.0) : 1;
        return true;
    }
    const VECTOR3 go = VelocityToGo(g, after);
    return Length(go) <= aT * dt / 2 || Dot(go, rotation.Column(2)) <= 0;
}

}  // namespace kelvane
