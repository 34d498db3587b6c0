#include "kelvane/physics/Physics.h"

#include "kelvane/physics/Attitude.h"
#include "kelvane/physics/Clones.h"
#include "kelvane/physics/Guidance.h"
#include "kelvane/physics/Orbit.h"
#include "kelvane/physics/PitchProgramme.h"
#include "kelvane/physics/Planet.h"

#include <algorithm>
#include <cmath>

namespace kelvane {

double RestHeight(const Body& body, const KvObject& object) {
    if (!body.plugin) return body.restHeight;
    return object.cogElev > 0 ? object.cogElev : std::max(object.size / 2, 1.0);
}

namespace {

// Main engines burn while propellant is left; the modifier always acts.
bool MainBurns(const KvObject& o) {
    return o.engineLevel[ENGINE_MAIN] > 0 && o.maxThrust[ENGINE_MAIN] > 0 && o.isp > 0 && o.fuelMass > 0;
}

double Thrust(KvObject& o, double dt, double& massFlow) {
    double thrust = o.thrustMod;
    massFlow = 0;
    if (MainBurns(o)) {
        const double main = o.engineLevel[ENGINE_MAIN] * o.maxThrust[ENGINE_MAIN];
        thrust += main;
        massFlow = main / o.isp;
        o.fuelMass = std::max(0.0, o.fuelMass - massFlow * dt);
    }
    return thrust;
}

void SetMainLevel(KvObject& o, double level) {
    o.engineLevel[ENGINE_MAIN] = level;
    o.status.main_level = level;
}

bool Guided(const Guidance& g) {
    return g.mode == GuidanceMode::Ascent || (g.mode == GuidanceMode::Circularise && g.burning);
}

// The turn of one step at a new angular velocity or step length. Out of line,
// as it is rare.
[[gnu::noinline]] void NewSpin(Body& b, const VECTOR3& w, double dt) {
    const double rate = Length(w);
    b.spin = RotationAbout((1 / rate) * w, rate * dt);
    b.spinOf = w;
    b.spinDt = dt;
}

// Drag and Spin always inline, so that they build for StepBody's target too.
[[gnu::always_inline]] inline VECTOR3 Drag(const KvObject& o, const Mat3& rot, double air) {
    if (air <= 0) return {0, 0, 0};
    const double speed = Length(o.status.vel);
    if (speed <= 0) return {0, 0, 0};
    const double q = 0.5 * SEA_LEVEL_DENSITY * air * speed;
    const VECTOR3 v = rot.ApplyTransposed(o.status.vel);
    const VECTOR3 local{-q * v.x * o.cw[2] * o.crossSections.x, -q * v.y * o.cw[3] * o.crossSections.y,
                        -q * v.z * (v.z > 0 ? o.cw[0] : o.cw[1]) * o.crossSections.z};
    return rot.Apply(local);
}

// The body turns at its angular velocity; false where it has none.
[[gnu::always_inline]] inline bool Spin(Body& b, KvObject& o, double dt) {
    VECTOR3& w = o.status.angvel;
    if (w.x == 0 && w.y == 0 && w.z == 0) return false;
    if (!SameBits(b.spinOf, w) || b.spinDt != dt) [[unlikely]] NewSpin(b, w, dt);
    Mat3 m = o.Rotation() * b.spin;
    // Rounding drifts a product of rotations off square slowly: square it up now and then.
    if (++b.spinSteps % 64 == 0) Orthonormalize(m);
    o.Turn(m);
    return true;
}

// The air fraction at r (m from the centre), kept while r stands: a body at
// rest does not work out the exponential again.
[[gnu::always_inline]] inline double AirAt(Body& b, double r) {
    if (!(r == b.airAt)) {
        b.air = AirFraction(r - PLANET_RADIUS);
        b.airAt = r;
    }
    return b.air;
}

// A descending body whose centre came below its rest height lands there.
[[gnu::always_inline]] inline void Touchdown(Body& b, KvObject& o) {
    VESSELSTATUS& s = o.status;
    const double rest = RestHeight(b, o);
    const double rNew = Length(s.pos);
    if (!(rNew - PLANET_RADIUS < rest)) return;
    b.contact = Contact::Landed;
    b.contactSpeed = Length(s.vel);
    s.pos = ((PLANET_RADIUS + rest) / rNew) * s.pos;
    s.vel = {0, 0, 0};
    s.angvel = {0, 0, 0};
    s.flags |= 1u;
}

// One step on the body's two-body arc: its state is left to be solved when
// read, again where a reader made it since the last step (the orientation
// turns as for any body that does not thrust). True where the state stays
// within the bounds, as the arc does and the orientation did not turn. Out
// of line, so that the integrated step is spared its registers.
[[gnu::noinline]] KELVANE_STEP_CLONES bool MoveOnArc(Body& b, KvObject& o, double dt) {
    ++b.arc.steps;
    if (o.MotionMade()) o.Carry(b.arc, b.arc.withinBounds);
    return (!b.arc.spins || !Spin(b, o, dt)) && b.arc.withinBounds;
}

// Every step StepBody does not take at once.
[[gnu::noinline]] KELVANE_STEP_CLONES bool StepFull(Body& b, KvObject& o, double dt) {
    if (b.arc.on) o.Pos();  // the state the arc left to be made
    VESSELSTATUS& s = o.status;
    b.contact = Contact::None;
    Guidance& guidance = b.guidance;
    b.news = GuidanceNews::None;
    if (b.plugin && guidance.mode == GuidanceMode::Circularise && o.isp > 0 && o.fuelMass > 0 &&
        CircularisationDue(guidance, s, o.maxThrust[ENGINE_MAIN], o.maxThrust[ENGINE_MAIN] / o.isp,
                           std::max(o.Mass(), 1.0))) {
        SetMainLevel(o, 1);
        guidance.burning = true;
        b.news = GuidanceNews::BurnStarts;
    }
    double massFlow = 0;
    const double fuelBefore = o.fuelMass;
    b.thrust = Thrust(o, dt, massFlow);
    // A coasting body stays on its arc while it has no thrust, flies, and
    // nothing else changed its motion.
    if (StillOnArc(b.arc, o, dt) && b.thrust == 0 && !(s.flags & 1u)) return MoveOnArc(b, o, dt);
    b.arc.on = false;

    // Position Verlet: half the step's drift to its middle, the whole step's
    // push worked out there, then the other half. At the middle: gravity, the
    // air, the ground's reaction and the local vertical the pitch programme
    // steers by; drag and the programme from the velocity at the start.
    const VECTOR3 middle = s.pos + (dt / 2) * s.vel;
    const double r = Length(middle);
    if (!(r > 0)) return false;  // at the centre: nowhere to fall
    const VECTOR3 up = (1 / r) * middle;
    const double g = PLANET_GM / (r * r);
    const double air = AirAt(b, r);
    o.atmPressure = SEA_LEVEL_PRESSURE * air;
    const double mass = std::max(o.Mass(), 1.0);
    if (s.flags & 1u) {
        if (b.thrust * Dot(o.Rotation().Column(2), up) <= mass * g) {
            s.vel = {0, 0, 0};
            return true;  // at rest where it was
        }
        s.flags &= ~1u;
        b.contact = Contact::LiftedOff;
    }

    const bool guided = b.plugin && Guided(guidance);
    if (guided && guidance.mode == GuidanceMode::Circularise && b.thrust <= 0) {
        // Nothing left to burn with: the burn ends where it stands.
        SetMainLevel(o, 0);
        guidance.mode = GuidanceMode::Off;
        b.news = GuidanceNews::NoThrust;
    }
    // No thrust, and an orbit that stays above the air: the step starts an arc.
    constexpr double TOP = PLANET_RADIUS + ATMOSPHERE_TOP;
    if (b.thrust == 0 && r > TOP && PeriapsisAbove(s.pos, s.vel, TOP)) {
        StartArc(b.arc, o, dt);
        o.Carry(b.arc, b.arc.withinBounds);
        b.guided = false;  // and no air up there: the pressure is 0
        return MoveOnArc(b, o, dt);
    }

    VECTOR3 posBefore, velBefore;  // the guidance's look back over the step
    if (guided) posBefore = s.pos, velBefore = s.vel;
    if (b.plugin && b.thrust > 0) {
        const Mat3 steer = guided ? SteerByGuidance(b, s, o.Rotation(), b.thrust / mass, massFlow, mass)
                                  : SteerByProgramme(b, LocalFrame::Of(s, r, up), o.Rotation(), b.thrust / mass);
        s.angvel = {0, 0, 0};
        o.Turn(steer);
    } else {
        b.guided = false;
    }
    const Mat3& rot = o.Rotation();
    const VECTOR3 accel = (-g) * up + (b.thrust / mass) * rot.Column(2) + (1 / mass) * Drag(o, rot, air);
    s.vel = s.vel + dt * accel;
    s.pos = middle + (dt / 2) * s.vel;
    if (!b.guided) Spin(b, o, dt);
    double share = 1;
    if (guided && b.thrust > 0 && GuidanceTargetReached(b, posBefore, velBefore, s, rot, b.thrust / mass, dt, share)) {
        // The engines cut within the step: the push of the rest of it, and its propellant, come back.
        const VECTOR3 unused = ((1 - share) * dt * b.thrust / mass) * rot.Column(2);
        s.vel = s.vel - unused;
        s.pos = s.pos - (dt / 2) * unused;
        o.fuelMass += (1 - share) * (fuelBefore - o.fuelMass);
        b.thrust *= share;
        SetMainLevel(o, 0);
        b.news = guidance.mode == GuidanceMode::Ascent ? GuidanceNews::CutOff : GuidanceNews::BurnEnds;
        guidance.mode = GuidanceMode::Off;
    }

    // Descending first: a climbing body is spared the square root that would
    // end its step's longest chain of operations.
    if (Dot(s.vel, s.pos) < 0) Touchdown(b, o);
    return false;
}

}  // namespace

Rails RailsOf(const Body& b, KvObject& o) {
    if (o.thrustMod != 0 || MainBurns(o)) return Rails::Thrusts;
    if (b.plugin && b.guidance.mode != GuidanceMode::Off) return Rails::Guided;
    if (o.status.flags & 1u) return Rails::Rests;
    constexpr double TOP = PLANET_RADIUS + ATMOSPHERE_TOP;
    if (!(Length(o.Pos()) > TOP && PeriapsisAbove(o.Pos(), o.Vel(), TOP))) return Rails::InAir;
    return Rails::Coasts;
}

KELVANE_STEP_CLONES bool StepBody(Body& b, KvObject& o, double dt) {
    // A coasting body that nothing but its arc moves (no thrust, no
    // circularisation to watch, its motion as the arc left it) takes its
    // step here, without StepFull's frame; StepFull makes the same checks.
    if (StillOnArc(b.arc, o, dt) && o.thrustMod == 0 && !MainBurns(o) &&
        !(b.plugin && b.guidance.mode == GuidanceMode::Circularise)) {
        const bool within = MoveOnArc(b, o, dt);
        b.contact = Contact::None;
        b.news = GuidanceNews::None;
        b.thrust = o.thrustMod;  // what StepFull's thrust would be: the modifier, +0 or -0
        return within;
    }
    return StepFull(b, o, dt);
}

}  // namespace kelvane
