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
