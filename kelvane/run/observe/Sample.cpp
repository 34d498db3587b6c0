// Telemetry: one sample of every body at the clock's time, taken only when a
// telemetry file or a plot will be written, and handed on at once: its
// orbit, and a plug-in vessel's mechanisms.
#include "kelvane/run/observe/Observer.h"

#include "kelvane/physics/Orbit.h"
#include "kelvane/physics/Planet.h"
#include "kelvane/physics/Vector.h"

namespace kelvane {

void Observer::Sample(const VesselList& vessels, double t) {
    if (!sink_) return;
    TelemetrySample& s = sample_;
    for (const auto& v : vessels) {
        KvObject& o = *v->object;
        const Orbit orbit = OrbitOf(o.Pos(), o.Vel());
        s.t = t;
        s.body = o.name;
        s.altitude = Length(o.Pos()) - PLANET_RADIUS;
        s.speed = Length(o.Vel());
        s.mass = o.Mass();
        s.thrust = v->body.thrust;
        s.propellant = o.fuelMass;
        s.config = v->plugin ? v->watch.Config() : -1;
        s.periapsis = orbit.periapsisAltitude;
        s.apoapsis = orbit.apoapsisAltitude;
        // The mechanisms as the host's last look at the vessel's lines found them.
        s.plugin = v->plugin != nullptr;
        s.mechanisms = s.plugin ? v->watch.Mechanisms() : MechanismSample{};
        sink_(s);
    }
}

}  // namespace kelvane
