// Telemetry: one sample of every body at the clock's time, kept only when a
// telemetry file or a plot will be written.
#include "kelvane/run/Guards.h"

#include "kelvane/physics/Planet.h"
#include "kelvane/physics/Vector.h"

namespace kelvane {

void Mission::Sample() {
    if (!keepSamples_) return;
    const double t = Time();
    for (const auto& v : vessels_) {
        const KvObject& o = *v->object;
        samples_.push_back({t, o.name, Length(o.status.pos) - PLANET_RADIUS, Length(o.status.vel), o.Mass(),
                            v->body.thrust, o.fuelMass, v->plugin ? v->watch.Config() : -1});
    }
}

}  // namespace kelvane
