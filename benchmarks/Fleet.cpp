/*
 * Builds scenario text in memory for two kinds of fleet: shuttles standing on a grid at the pad,
 * and vessels on circular orbits. Both functions write a header and then append one VESSEL to END
 * block per vessel, placed by formula from its index, so the same arguments give the same text.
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
        // Drops each place onto the sphere of the pad's radius, so that all start equally far from
        // the centre: number 23 stands at x 300, y 200 and about 1 cm lower in z than number 0.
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

std::string CoastingFleetScenario(Coasting kind, int count, double step) {
    constexpr double RADIUS = 6371000, GM = 3.986004418e14;  // the planet's, m and m^3/s^2
    constexpr double GOLDEN_ANGLE = 2.399963229728653;       // rad: spreads the places without a pattern
    const bool shuttles = kind == Coasting::Shuttles;
    const char* prefix = shuttles ? "Wren" : "Pebble";
    char line[320];
    std::snprintf(line, sizeof line, "STEP %g\nFLIGHTMODEL 1\nFOCUS %s00000\nVISUAL off\n", step, prefix);
    std::string text = line;
    for (int i = 0; i < count; ++i) {
        // The speed of a circular orbit at r: number 0, at 300 km, gets about 7730 m/s. Heights
        // repeat after 50 vessels.
        const double r = RADIUS + 300e3 + 8e3 * (i % 50), v = std::sqrt(GM / r);
        const double phase = GOLDEN_ANGLE * i, tilt = std::acos(1 - 2 * ((i * 0.6180339887498949) - std::floor(i * 0.6180339887498949)));
        const double c = std::cos(phase), s = std::sin(phase), ci = std::cos(tilt), si = std::sin(tilt);
        // The position is turned by tilt about the x axis and the velocity is the perpendicular
        // direction under the same turn, which keeps the orbit circular.
        std::snprintf(line, sizeof line,
                      "\nVESSEL %s%05d %s\n  STATUS Flying\n  POS %.3f %.3f %.3f\n  VEL %.6f %.6f %.6f\n"
                      "  ORIENT 0 0 0\n  ANGVEL 0 0 0\n",
                      prefix, i, shuttles ? "Corvanta" : "sts_sat", r * c, r * s * ci, r * s * si, -v * s, v * c * ci,
                      v * c * si);
        text += line;
        if (shuttles)
            text +=
                "  PROPELLANT 1\n  THROTTLE 0\n  CONFIGURATION 3\n  CARGODOOR 0 0.0000\n  GEAR 0 0.0000\n"
                "  SAT_OFS_X 0\n  SAT_OFS_Y 0.5\n  SAT_OFS_Z -2\n  SAT_NAME sts_sat\n  SAT_MESH sts_sat\n"
                "  SAT_GRAPPLE 0 1 3\n  SAT_GRAPPLED 0\n";
        text += "END\n";
    }
    return text;
}

}  // namespace bench
