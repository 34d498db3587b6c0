/*
 * Gives a body without a plug-in the make-up of its class, and reads its scenario block through a
 * plain VESSEL.
 */
#include "kelvane/run/bodies/HostBodies.h"

#include "kelvane/run/Guards.h"
#include "kelvane/run/bodies/BodyClasses.h"
#include "standin/Driver.h"

#include <algorithm>
#include <iterator>

namespace kelvane {

void SetUpHostBody(KvObject& o, Body& body) {
    const BodyClass& c = FindBodyClass(o.className);
    o.emptyMass = c.emptyMass;
    o.maxFuelMass = c.propellant;
    // The level is held to 0..1: a Corvanta_SRB at 0.5 carries 251063 kg, at 1.4 its full 502126
    // kg.
    o.fuelMass = c.propellant * std::clamp(o.status.propellant, 0.0, 1.0);
    o.size = c.size;
    std::copy(std::begin(c.cw), std::end(c.cw), o.cw);
    o.crossSections = c.crossSections;
    body.restHeight = c.restHeight;
}

void ReadHostBodyLines(standin::World& world, VESSELHANDLE h, KvScenario& block) {
    Quiet quiet;
    // Lines are parsed into this copy, which is applied only if none failed.
    VESSELSTATUS status = h->status;
    world.loading = &block;
    VESSEL host(h, world.flightModel);
    for (const KvScenario::Line& line : block.in) {
        block.current = line.text;
        block.currentNumber = line.number;
        host.ParseScenarioLine(block.current.data(), &status);
        if (!block.error.empty()) break;
    }
    world.loading = nullptr;
    if (block.error.empty()) standin::ApplyHostLines(*h, block.seen, status);
}

}  // namespace kelvane
