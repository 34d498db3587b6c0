#include "module/ShuttleVessel.h"

namespace corvanta {

void ShuttleVessel::ToggleEvaPlatform() {
    // The platform mesh stands where the arm's end is on the shuttle alone; in
    // the stack it would stand inside it, beside no arm. So the toggle acts on
    // the shuttle alone only; elsewhere the key is taken and nothing happens.
    if (config != ConfigShuttle) return;
    double sum = 0;  // the stowed arm: the angles added in index order give exactly 0
    for (double a : armAngle) sum += a;
    if (sum != 0) return;
    evaPlatform = !evaPlatform;
    RebuildVisuals(ConfigShuttle);
}

}  // namespace corvanta
