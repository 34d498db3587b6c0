// A world of n shuttles on the pad, each with its engines at full throttle
// from the start, so that every one ignites, drops its boosters and its tank.
#pragma once

#include <string>

namespace bench {

/// The scenario text: shuttles "Kite00", "Kite01", ... on a 100 m grid
/// around the pad, the first with the focus and a visual.
std::string FleetScenario(int shuttles);

}  // namespace bench
