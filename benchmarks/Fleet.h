// Fleets for the missions' benchmarks: shuttles on the pad that all launch
// and stage, and coasting fleets (shuttles or host bodies in orbit) that
// show how a body-step's cost grows with the number of bodies.
#pragma once

#include <string>

namespace bench {

/// The scenario text: shuttles "Kite00", "Kite01", ... on a 100 m grid
/// around the pad, the first with the focus and a visual, each with its
/// engines at full throttle from the start, so that every one ignites, drops
/// its boosters and its tank.
std::string FleetScenario(int shuttles);

enum class Coasting { Shuttles, Bodies };

/// `count` shuttles alone in orbit (their stack staged, doors and gear shut,
/// the payload in the bay) or host bodies (class sts_sat), each on a circular
/// orbit of its own between 300 and 692 km up, in planes and at places
/// spread over the sphere; steps of `step` seconds; the first has the focus.
std::string CoastingFleetScenario(Coasting kind, int count, double step);

}  // namespace bench
