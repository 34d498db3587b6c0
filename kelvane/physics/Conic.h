// The exact two-body motion of a coasting body, which only the planet's
// gravity moves. Its arc starts at the state where it began to coast (the
// anchor), and every step's state is the solution from the anchor at the
// time since it, never from the step before, so that rounding does not add
// up along the arc.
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
// A step solves it from the step before, without a sine or a cosine:
// - chi is foreseen by its Taylor series in time to the third order
//   (dchi/dt = sqrt(GM) / r);
// - C and S come from their series while |z| < 0.01, then from the cosine
//   and sine (on a hyperbola cosh and sinh) of sqrt(|alpha|) chi, turned on
//   by the step's small angle and worked out afresh every 64th step, or when
//   the angle is not small, so that their rounding stays that of a few turns;
// - the time the foreseen chi misses, tau, is made up along the conic's
//   velocity and acceleration (r + tau v, v + tau a) once
//   tau sqrt(GM / r^3) < 1e-8, where what that leaves out is below rounding;
//   a larger tau takes a Newton step on chi first (at most 64);
// - where those find no solution (a step longer than a good part of the
//   orbit, from which the series foresee nothing useful), chi is bracketed
//   afresh between the anchor and a value whose time is past the step's, and
//   narrowed by Newton's steps where they stay within the bracket and by
//   halving it where not: the time grows with chi (ds / dchi = r > 0), so
//   the one solution is found whatever the step.
// Times are kept multiplied by sqrt(GM), which spares the divisions by it.
#pragma once

#include "kelvane/physics/Planet.h"
#include "kelvane/physics/Vector.h"
#include "standin/World.h"

#include <array>
#include <cmath>
#include <cstddef>

namespace kelvane {

inline constexpr double ROOT_GM = 19964980.385665298;  ///< sqrt(GM), m^1.5 / s
static_assert(ROOT_GM * ROOT_GM / PLANET_GM - 1 < 1e-15 && 1 - ROOT_GM * ROOT_GM / PLANET_GM < 1e-15);

struct Arc {
    bool on = false;
    double dt = 0;        ///< s, the step it moves by
    double rootGmDt = 0;  ///< sqrt(GM) dt
    long long steps = 0;  ///< taken since the anchor
    VECTOR3 r0{}, v0{};   ///< the anchor
    VECTOR3 u0{};         ///< v0 / sqrt(GM)
    double r0Length = 0, inverseR0 = 0, sigma0 = 0;
    double alpha = 0, inverseAlpha = 0, oneLessAlphaR0 = 0;
    double root = 0, inverseRoot = 0;  ///< sqrt(|alpha|)
    double kind = 0;      ///< -1 on an ellipse (cosine and sine), +1 on a hyperbola (cosh and sinh)
    double chi = 0;       ///< of the last solution
    double next = 0;      ///< chi's foreseen change to the next step
    // From |z| >= 0.01 on: the cosine and sine (cosh and sinh) of root * chi.
    bool turned = false;
    double c = 1, s = 0;
    unsigned revision = 0;  ///< the vessel's when the arc started (standin/World.h)
};

/// Starts an arc at the vessel's state, moving by steps of dt (s).
void StartArc(Arc& arc, const KvObject& object, double dt);

/// Nothing changed the vessel's motion at once since the arc started: its
/// revision grows with every whole state taken (DefSetState) and every shift
/// of its centre of mass (a separation), and stands while the arc moves it.
/// Other changes of its make-up grow it too; the next arc then starts where
/// the body is.
inline bool StillOnArc(const Arc& arc, const KvObject& object, double dt) {
    return arc.on && arc.dt == dt && arc.revision == object.revision;
}

namespace conic {

constexpr double InverseFactorial(int n) {
    double f = 1;
    for (int i = 2; i <= n; ++i) f *= i;  // exact up to 22!
    return 1 / f;
}

struct SeriesTerm {
    double c, s;  ///< the coefficients of x^k in the two series
};

// The Stumpff functions' series, C(z) = sum (-z)^k / (2k+2)! and
// S(z) = sum (-z)^k / (2k+3)!, to the last term that counts for |z| < 0.01.
inline constexpr double SERIES_BOUND = 0.01;
inline constexpr auto STUMPFF = [] {
    std::array<SeriesTerm, 5> t{};
    for (int k = 0; k < 5; ++k) {
        const double sign = k % 2 ? -1 : 1;
        t[static_cast<std::size_t>(k)] = {sign * InverseFactorial(2 * k + 2), sign * InverseFactorial(2 * k + 3)};
    }
    return t;
}();

// cos and sin / angle of a small angle (cosh and sinh / angle where u = +angle^2):
// their series in u = kind * angle^2, to the last term that counts below SMALL_ANGLE.
inline constexpr double SMALL_ANGLE = 0.02;  ///< rad
inline constexpr auto TURN = [] {
    std::array<SeriesTerm, 4> t{};
    for (int k = 0; k < 4; ++k) t[static_cast<std::size_t>(k)] = {InverseFactorial(2 * k), InverseFactorial(2 * k + 1)};
    return t;
}();
inline constexpr long long FRESH_EVERY = 64;  ///< steps between two cosines worked out afresh
inline constexpr int NEWTON_STEPS = 64;
/// (tau sqrt(GM / r^3))^2 below which tau is made up to first order.
inline constexpr double CLOSE_ENOUGH = 1e-16;

template <std::size_t N>
[[gnu::always_inline]] inline SeriesTerm Series(const std::array<SeriesTerm, N>& terms, double x) {
    SeriesTerm sum = terms[N - 1];
    for (std::size_t k = N - 1; k-- > 0;) sum = {terms[k].c + x * sum.c, terms[k].s + x * sum.s};
    return sum;
}

/// The cosine and sine worked out at the arc's chi (out of line: rare).
void WorkOutTurn(Arc& arc);

// chi^2 C, chi^3 S, chi (1 - z S) and 1 - z C at the arc's chi.
struct Point {
    double a, b, d, e;
};

[[gnu::always_inline]] inline Point At(const Arc& arc) {
    const double chi = arc.chi;
    if (arc.turned) {
        const double d = arc.s * arc.inverseRoot;
        return {(1 - arc.c) * arc.inverseAlpha, (chi - d) * arc.inverseAlpha, d, arc.c};
    }
    const SeriesTerm cs = Series(STUMPFF, arc.alpha * chi * chi);
    const double a = chi * chi * cs.c, b = chi * chi * chi * cs.s;
    return {a, b, chi - arc.alpha * b, 1 - arc.alpha * a};
}

// chi moves by `step`, and the cosine and sine with it (worked out afresh
// every FRESH_EVERY steps); |z| only grows along the arc, so the series serve
// its start alone.
[[gnu::always_inline]] inline void Move(Arc& arc, double step, bool fresh) {
    arc.chi += step;
    if (!arc.turned) {
        if (std::abs(arc.alpha * arc.chi * arc.chi) >= SERIES_BOUND) WorkOutTurn(arc);
        return;
    }
    const double angle = arc.root * step;
    if (fresh || !(std::abs(angle) < SMALL_ANGLE)) return WorkOutTurn(arc);
    const SeriesTerm t = Series(TURN, arc.kind * angle * angle);
    const double cosine = t.c, sine = t.s * angle;
    const double c = arc.c, s = arc.s;
    arc.c = c * cosine + arc.kind * (s * sine);
    arc.s = s * cosine + c * sine;
}

// chi's change over the scaled time h (sqrt(GM) s) from a point at
// distance r (m) where sigma = r . v / sqrt(GM): its Taylor series to the
// third order, from dchi/ds = 1 / r and d sigma / d chi = 1 - alpha r.
[[gnu::always_inline]] inline double Foresee(const Arc& arc, double r, double inverseR, double sigma, double h) {
    const double q = inverseR * inverseR * inverseR;
    const double second = -sigma * q;
    const double third = -(1 - arc.alpha * r - 3 * sigma * sigma * inverseR) * q * inverseR;
    return h * (inverseR + h * (second / 2 + h * third / 6));
}

// The state at the scaled time `target` since the anchor, into pos and vel,
// Newton's steps on chi starting with `step` from the last solution; false,
// with nothing written, where they found none.
[[gnu::always_inline]] inline bool SolveFrom(Arc& arc, double target, double step, bool fresh, VECTOR3& pos,
                                             VECTOR3& vel) {
    for (int i = 0; i < NEWTON_STEPS; ++i, fresh = false) {
        Move(arc, step, fresh);
        const Point p = At(arc);
        const double r = p.a + arc.sigma0 * p.d + arc.r0Length * p.e;
        const double inverseR = 1 / r;
        const double tau = target - (arc.sigma0 * p.a + arc.oneLessAlphaR0 * p.b + arc.r0Length * arc.chi);
        const double tauQ = tau * inverseR * inverseR * inverseR;
        // Within a step of the time sought: far past it, on a hyperbola, r is
        // so large that the first test alone would pass.
        if (!(tau * tauQ < CLOSE_ENOUGH && std::abs(tau) < arc.rootGmDt)) [[unlikely]] {
            step = tau * inverseR;  // Newton: ds / dchi = r
            continue;
        }
        // The Lagrange coefficients (g and the rates per scaled time), then tau made up.
        const double f = 1 - p.a * arc.inverseR0, g = arc.sigma0 * p.a + arc.r0Length * p.d;
        const double fRate = -p.d * inverseR * arc.inverseR0, gRate = 1 - p.a * inverseR;
        pos = (f + tau * fRate) * arc.r0 + (g + tau * gRate) * arc.u0;
        vel = (ROOT_GM * (fRate - tauQ * f)) * arc.r0 + (gRate - tauQ * g) * arc.v0;
        const double sigma = arc.sigma0 * p.e + arc.oneLessAlphaR0 * p.d;
        arc.next = Foresee(arc, r, inverseR, sigma, arc.rootGmDt + tau);
        return true;
    }
    return false;
}

/// Where the steps from the last solution went astray (a step longer than a
/// good part of the orbit, which the foreseen chi cannot reach): the same
/// time solved afresh, chi bracketed from the anchor on. Out of line: rare.
bool SolveAfresh(Arc& arc, double target, VECTOR3& pos, VECTOR3& vel);

}  // namespace conic

/// The state of the next step on the arc, into pos and vel; false, with
/// nothing written and the arc over, where no solution was found. Inline:
/// every coasting step runs it.
[[gnu::always_inline]] inline bool NextOnArc(Arc& arc, VECTOR3& pos, VECTOR3& vel) {
    using namespace conic;
    const long long steps = arc.steps + 1;
    const double target = static_cast<double>(steps) * arc.rootGmDt;
    if (!SolveFrom(arc, target, arc.next, steps % FRESH_EVERY == 0, pos, vel) &&
        !SolveAfresh(arc, target, pos, vel)) [[unlikely]] {
        arc.on = false;
        return false;
    }
    arc.steps = steps;
    return true;
}

}  // namespace kelvane
