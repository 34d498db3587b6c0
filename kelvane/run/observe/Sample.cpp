// Telemetry: one sample of every body at the clock's time, kept only when a
// telemetry file or a plot will be written; its orbit, and a plug-in vessel's
// mechanisms.
#include "kelvane/run/observe/Observer.h"

#include "kelvane/physics/Orbit.h"
#include "kelvane/physics/Planet.h"
#include "kelvane/physics/Vector.h"

namespace kelvane {

void Observer::Sample(const VesselList& vessels, double t) {
    if (!keepSamples_) return;
    for (const auto& v : vessels) {
        const KvObject& o = *v->object;
        const Orbit orbit = OrbitOf(o.status.pos, o.status.vel);
        TelemetrySample sample{t, o.name, Length(o.status.pos) - PLANET_RADIUS, Length(o.status.vel), o.Mass(),
                               v->body.thrust, o.fuelMass, v->plugin ? v->watch.Config() : -1};
        sample.periapsis = orbit.periapsisAltitude;
        sample.apoapsis = orbit.apoapsisAltitude;
        // The mechanisms as the host's last look at the vessel's lines found them.
        sample.plugin = v->plugin != nullptr;
        if (sample.plugin) sample.mechanisms = v->watch.Mechanisms();
        samples_.push_back(std::move(sample));
    }
}

}  // namespace kelvane
