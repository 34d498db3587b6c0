#include "kelvane/run/bodies/HostBodies.h"

#include "kelvane/run/bodies/BodyClasses.h"

#include <algorithm>
#include <iterator>

namespace kelvane {

void SetUpHostBody(KvObject& o, Body& body) {
    const BodyClass& c = FindBodyClass(o.className);
    o.emptyMass = c.emptyMass;
    o.maxFuelMass = c.propellant;
    o.fuelMass = c.propellant * std::clamp(o.status.propellant, 0.0, 1.0);
    o.size = c.size;
    std::copy(std::begin(c.cw), std::end(c.cw), o.cw);
    o.crossSections = c.crossSections;
    body.restHeight = c.restHeight;
}

}  // namespace kelvane
