#include "module/ShuttleVessel.h"

namespace corvanta {

void ShuttleVessel::ToggleEvaPlatform() {
    double sum = 0;  // the stowed arm: the angles added in index order give exactly 0
    for (double a : armAngle) sum += a;
    if (sum != 0) return;
    evaPlatform = !evaPlatform;
    // The platform is added to or dropped from the current configuration's own
    // visuals, so the stack keeps its tank, boosters and their plumes. An unknown
    // configuration holds no configuration's visuals, and none are built for it.
    RebuildVisuals(config);
}

}  // namespace corvanta
