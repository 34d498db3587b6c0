// The exact two-body motion of a coasting body, which only the planet's
// gravity moves. Its arc starts at the state where it began to coast (the
// anchor), and its state at any step is the solution from the anchor at the
// time since it. A coasting step only counts itself: the state is solved
// when someone reads it (KvObject::Pos), as a solve costs several steps'
// worth and most steps nobody reads it, and what it is does not depend on
// when, or whether, it was read before.
//
// Kepler's problem in universal variables, one form for ellipses, parabolas
// and hyperbolas. From the anchor's position r0 and velocity v0, with
// alpha = 2 / |r0| - |v0|^2 / GM (the inverse semi-major axis) and
// sigma0 = r0 . v0 / sqrt(GM), the universal anomaly chi reaches the time t
// since the anchor where
//   sqrt(GM) t = sigma0 chi^2 C(z) + (1 - alpha |r0|) chi^3 S(z) + |r0| chi,  z = alpha chi^2,
// with the Stumpff functions C and S; the state is then f r0 + g v0 and its
// velocity f' r0 + g' v0 (the Lagrange coefficients).
//
// The solve:
// - on an ellipse the time is taken within the orbit's period, as the
//   motion repeats each one; chi starts at the mean motion's (alpha sqrt(GM) t),
//   elsewhere at |r0|'s (sqrt(GM) t / |r0|);
// - Halley's steps on Kepler's equation, kept within chi's bracket: from 0
//   to sqrt(GM) t / r_periapsis (dt / dchi = r / sqrt(GM) is never below
//   that), bisecting where a step leaves it;
// - C and S from their series while |z| < 0.01, else from the cosine and
//   sine (on a hyperbola cosh and sinh) of sqrt(|alpha|) chi;
// - the time the last chi misses, tau, is made up along the conic's
//   velocity and acceleration (r + tau v, v + tau a) once
//   tau sqrt(GM / r^3) < 1e-8, where what that leaves out is below rounding.
// Times are kept multiplied by sqrt(GM), which spares the divisions by it.
#pragma once

#include "kelvane/physics/Planet.h"
#include "kelvane/physics/Vector.h"
#include "standin/World.h"


namespace kelvane {

inline constexpr double ROOT_GM = 19964980.385665298;  ///< sqrt(GM), m^1.5 / s
static_assert(ROOT_GM * ROOT_GM / PLANET_GM - 1 < 1e-15 && 1 - ROOT_GM * ROOT_GM / PLANET_GM < 1e-15);

struct Arc final : standin::MotionPath {
    // What a coasting step reads and writes, first.
    bool on = false;
    /// Every state on it lies well within the bounds of the host's vector lines.
    bool withinBounds = false;
    bool spins = false;   ///< with an angular velocity, which stands as the arc does
    unsigned revision = 0;  ///< the vessel's when the arc started (standin/World.h)
    long long steps = 0;  ///< taken since the anchor
    double dt = 0;        ///< s, the step it moves by

    double rootGmDt = 0;  ///< sqrt(GM) dt
    VECTOR3 r0{}, v0{};   ///< the anchor
    VECTOR3 u0{};         ///< v0 / sqrt(GM)
    double r0Length = 0, inverseR0 = 0, sigma0 = 0;
    double alpha = 0, inverseAlpha = 0, oneLessAlphaR0 = 0;
    double root = 0, inverseRoot = 0;  ///< sqrt(|alpha|)
    double kind = 0;          ///< -1 on an ellipse (cosine and sine), +1 otherwise (cosh and sinh)
    double period = 0;        ///< sqrt(GM) times the period on an ellipse; 0 otherwise
    double inversePeriapsis = 0;  ///< 1 / r_periapsis, a hair above it

    /// The state `steps` steps after the anchor.
    void At(VECTOR3& pos, VECTOR3& vel) const override;
};

/// Starts an arc at the vessel's state, moving by steps of dt (s).
void StartArc(Arc& arc, const KvObject& object, double dt);

/// Nothing changed the vessel's motion at once since the arc started: its
/// revision grows with every whole state taken (DefSetState) and every shift
/// of its centre of mass (a separation), and stands while the arc moves it;
/// its angular velocity and whether it is landed change with such a state
/// alone. Other changes of its make-up grow it too; the next arc then starts
/// where the body is.
[[gnu::always_inline]] inline bool StillOnArc(const Arc& arc, const KvObject& object, double dt) {
    return arc.on && arc.dt == dt && arc.revision == object.revision;
}

}  // namespace kelvane
