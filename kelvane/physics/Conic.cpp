#include "kelvane/physics/Conic.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <numbers>

namespace kelvane {

namespace {

constexpr double InverseFactorial(int n) {
    double f = 1;
    for (int i = 2; i <= n; ++i) f *= i;  // exact up to 22!
    return 1 / f;
}

struct SeriesTerm {
    double c, s;  ///< the coefficients of z^k in the two series
};

// The Stumpff functions' series, C(z) = sum (-z)^k / (2k+2)! and
// S(z) = sum (-z)^k / (2k+3)!, to the last term that counts for |z| < 0.01.
constexpr double SERIES_BOUND = 0.01;
constexpr auto STUMPFF = [] {
    std::array<SeriesTerm, 5> t{};
    for (int k = 0; k < 5; ++k) {
        const double sign = k % 2 ? -1 : 1;
        t[static_cast<std::size_t>(k)] = {sign * InverseFactorial(2 * k + 2), sign * InverseFactorial(2 * k + 3)};
    }
    return t;
}();
constexpr int SOLVE_STEPS = 64;
/// (tau / r)^2 (|v|^2 + GM / r) below which tau is made up to first order.
constexpr double CLOSE_ENOUGH = 1e-16;
/// What a state on the arc is kept within for its bounds to hold without a look: half of them.
constexpr double BOUND_SHARE = 0.5;

// chi^2 C, chi^3 S, chi (1 - z S) and 1 - z C at chi.
struct Point {
    double a, b, d, e;
};

Point PointAt(const Arc& arc, double chi) {
    const double z = arc.alpha * chi * chi;
    if (std::abs(z) < SERIES_BOUND) {
        SeriesTerm sum = STUMPFF.back();
        for (std::size_t k = STUMPFF.size() - 1; k-- > 0;) sum = {STUMPFF[k].c + z * sum.c, STUMPFF[k].s + z * sum.s};
        const double a = chi * chi * sum.c, b = chi * chi * chi * sum.s;
        return {a, b, chi - arc.alpha * b, 1 - arc.alpha * a};
    }
    const double psi = arc.root * chi;
    double c, s;
    if (arc.kind < 0) {
        c = std::cos(psi);
        s = std::sin(psi);
    } else {
        const double e = std::exp(psi);
        c = (e + 1 / e) / 2;
        s = (e - 1 / e) / 2;
    }
    const double d = s * arc.inverseRoot;
    return {(1 - c) * arc.inverseAlpha, (chi - d) * arc.inverseAlpha, d, c};
}

}  // namespace

void StartArc(Arc& arc, const KvObject& object, double dt) {
    const VECTOR3& pos = object.status.pos;
    const VECTOR3& vel = object.status.vel;
    arc = Arc{};
    arc.on = true;
    arc.revision = object.revision;
    const VECTOR3& w = object.status.angvel;
    arc.spins = !(w.x == 0 && w.y == 0 && w.z == 0);
    arc.dt = dt;
    arc.rootGmDt = ROOT_GM * dt;
    arc.r0 = pos;
    arc.v0 = vel;
    arc.u0 = (1 / ROOT_GM) * vel;
    arc.r0Length = Length(pos);
    arc.inverseR0 = 1 / arc.r0Length;
    arc.sigma0 = Dot(pos, arc.u0);
    arc.alpha = 2 / arc.r0Length - Dot(vel, vel) / PLANET_GM;
    arc.oneLessAlphaR0 = 1 - arc.alpha * arc.r0Length;
    arc.root = std::sqrt(std::abs(arc.alpha));
    arc.kind = arc.alpha > 0 ? -1 : 1;
    arc.inverseAlpha = arc.alpha != 0 ? 1 / arc.alpha : 0;
    arc.inverseRoot = arc.root > 0 ? 1 / arc.root : 0;
    arc.period = arc.alpha > 0 ? 2 * std::numbers::pi * arc.inverseAlpha * arc.inverseRoot : 0;
    // The periapsis from the semi-latus rectum p and the eccentricity, 1 - e^2 = alpha p.
    const VECTOR3 h = Cross(pos, vel);
    const double p = Dot(h, h) / PLANET_GM;
    const double e = std::sqrt(std::max(0.0, 1 - arc.alpha * p));
    const double periapsis = p / (1 + e);
    arc.inversePeriapsis = (1 + 1e-9) / periapsis;  // a hair wide, so that rounding leaves chi inside
    // An ellipse stays between its periapsis and apoapsis, and is fastest at its periapsis.
    constexpr double POS_BOUND = standin::HOST_VECTOR_LINES[0].bound, VEL_BOUND = standin::HOST_VECTOR_LINES[1].bound;
    arc.withinBounds = arc.alpha > 0 && e < 1 && p / (1 - e) <= BOUND_SHARE * POS_BOUND &&
                       std::sqrt(PLANET_GM * p) / periapsis <= BOUND_SHARE * VEL_BOUND;
}

void Arc::At(VECTOR3& pos, VECTOR3& vel) const {
    double target = static_cast<double>(steps) * rootGmDt;
    if (period > 0) target -= period * std::floor(target / period);
    double lo = 0, hi = target * inversePeriapsis;
    double chi = period > 0 ? alpha * target : target * inverseR0;
    if (alpha < 0) {
        // Far along a hyperbola chi grows as the logarithm of the time.
        const double far = inverseRoot * std::log(-2 * alpha * target / (sigma0 + inverseRoot * oneLessAlphaR0));
        if (far > 0 && far < chi) chi = far;
    }
    for (int i = 0;; ++i) {
        const Point p = PointAt(*this, chi);
        const double r = p.a + sigma0 * p.d + r0Length * p.e;
        const double inverseR = 1 / r;
        const double tau = target - (sigma0 * p.a + oneLessAlphaR0 * p.b + r0Length * chi);
        const double tauQ = tau * inverseR * inverseR * inverseR;
        // tau's move along the velocity and what it leaves out, against r: tau |v| / r and tau^2 GM / r^3.
        if (tau * tau * inverseR * inverseR * (3 * inverseR - alpha) < CLOSE_ENOUGH || i == SOLVE_STEPS) {
            // The Lagrange coefficients (g and the rates per scaled time), then tau made up.
            const double f = 1 - p.a * inverseR0, g = sigma0 * p.a + r0Length * p.d;
            const double fRate = -p.d * inverseR * inverseR0, gRate = 1 - p.a * inverseR;
            pos = (f + tau * fRate) * r0 + (g + tau * gRate) * u0;
            vel = (ROOT_GM * (fRate - tauQ * f)) * r0 + (gRate - tauQ * g) * v0;
            return;
        }
        (tau > 0 ? lo : hi) = chi;
        // Halley's step (ds / dchi = r, d2s / dchi2 = dr / dchi), or halfway where it leaves the bracket.
        const double slope = sigma0 * p.e + oneLessAlphaR0 * p.d;
        const double next = chi + 2 * tau * r / (2 * r * r + tau * slope);
        chi = next > lo && next < hi ? next : (lo + hi) / 2;
    }
}

}  // namespace kelvane
