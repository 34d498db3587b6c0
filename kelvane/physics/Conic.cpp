#include "kelvane/physics/Conic.h"

namespace kelvane {

namespace conic {

void WorkOutTurn(Arc& arc) {
    const double psi = arc.root * arc.chi;
    if (arc.kind < 0) {
        arc.c = std::cos(psi);
        arc.s = std::sin(psi);
    } else {
        const double e = std::exp(psi);
        arc.c = (e + 1 / e) / 2;
        arc.s = (e - 1 / e) / 2;
    }
    arc.turned = true;
}

namespace {

// The arc's chi set to x, with its cosine and sine where the series no longer serve.
void SetChi(Arc& arc, double x) {
    arc.chi = x;
    arc.turned = false;
    arc.c = 1;
    arc.s = 0;
    if (std::abs(arc.alpha * x * x) >= SERIES_BOUND) WorkOutTurn(arc);
}

// The scaled time since the anchor at the arc's chi, and the distance r there.
double TimeAt(const Arc& arc, double& r) {
    const Point p = At(arc);
    r = p.a + arc.sigma0 * p.d + arc.r0Length * p.e;
    return arc.sigma0 * p.a + arc.oneLessAlphaR0 * p.b + arc.r0Length * arc.chi;
}

constexpr int BRACKET_STEPS = 2000;  ///< doublings and halvings together

}  // namespace

bool SolveAfresh(Arc& arc, double target, VECTOR3& pos, VECTOR3& vel) {
    if (!(target > 0) || !std::isfinite(target)) return false;
    // The time at chi = 0 is 0; the upper end doubles until its time is past
    // the target (or not a number: far past, where cosh overflows).
    double lo = 0, hi = target * arc.inverseR0, r = 0;
    int left = BRACKET_STEPS;
    for (;; hi *= 2) {
        if (--left == 0 || !std::isfinite(hi)) return false;
        SetChi(arc, hi);
        if (!(TimeAt(arc, r) < target)) break;
        lo = hi;
    }
    double x = lo + (hi - lo) / 2;
    while (--left > 0) {
        SetChi(arc, x);
        const double tau = target - TimeAt(arc, r);
        if (tau * tau / (r * r * r) < CLOSE_ENOUGH && std::abs(tau) < arc.rootGmDt)
            return SolveFrom(arc, target, 0, false, pos, vel);
        (tau > 0 ? lo : hi) = x;
        double next = x + tau / r;
        if (!(next > lo && next < hi)) next = lo + (hi - lo) / 2;
        if (next == x) return false;
        x = next;
    }
    return false;
}

}  // namespace conic

void StartArc(Arc& arc, const KvObject& object, double dt) {
    const VECTOR3& pos = object.status.pos;
    const VECTOR3& vel = object.status.vel;
    arc = Arc{};
    arc.on = true;
    arc.revision = object.revision;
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
    arc.next = conic::Foresee(arc, arc.r0Length, arc.inverseR0, arc.sigma0, arc.rootGmDt);
}

}  // namespace kelvane
