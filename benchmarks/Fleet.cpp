/*
 * Builds the scenario as text, a fixed header and then for each shuttle its name and position
 * followed by the same block of settings.
 */
#include "Fleet.h"

#include <cmath>
#include <cstdio>

namespace bench {

std::string FleetScenario(int shuttles) {
    constexpr double PAD_RADIUS = 6371053.3;  // m from the planet's centre, as the launch pad
    constexpr double SPACING = 100;           // m between neighbours
    std::string text = "STEP 0.01\nFLIGHTMODEL 1\nFOCUS Kite00\nVISUAL on\n";
    char line[160];
    for (int i = 0; i < shuttles; ++i) {
        const double x = SPACING * (i % 10), y = SPACING * (i / 10);
        // Keeps the shuttle at PAD_RADIUS from the centre although the grid is flat: shuttle 23
        // gets x 300 and y 200, so z is about 1 cm less than the radius.
        const double z = std::sqrt(PAD_RADIUS * PAD_RADIUS - x * x - y * y);
        std::snprintf(line, sizeof line, "\nVESSEL Kite%02d Corvanta\n  STATUS Landed\n  POS %.1f %.1f %.3f\n", i, x,
                      y, z);
        text += line;
        text +=
            "  VEL 0 0 0\n  ORIENT 0 0 0\n  ANGVEL 0 0 0\n  PROPELLANT 1\n  THROTTLE 1\n  CONFIGURATION 0\n"
            "  CARGODOOR 0 0.0000\n  GEAR 0 0.0000\n  SAT_OFS_X 0\n  SAT_OFS_Y 0.5\n  SAT_OFS_Z -2\n"
            "  SAT_NAME sts_sat\n  SAT_MESH sts_sat\n  SAT_GRAPPLE 0 1 3\n  SAT_GRAPPLED 0\nEND\n";
    }
    return text;
}

}  // namespace bench
