#include "commands/Commands.h"

namespace corvanta {

void Commands::ToggleEvaPlatform() {
    // The platform mesh stands where the arm's end is on the shuttle alone; in
    // the stack it would stand inside it, beside no arm. So the toggle acts on
    // the shuttle alone only; elsewhere the key is taken and nothing happens.
    if (staging_.config != ConfigShuttle) return;
    double sum = 0;  // the stowed arm: the angles added in index order give exactly 0
    for (double a : arm_.angle) sum += a;
    if (sum != 0) return;
    arm_.evaPlatform = !arm_.evaPlatform;
    staging_.RebuildVisuals(ConfigShuttle);
}

}  // namespace corvanta
