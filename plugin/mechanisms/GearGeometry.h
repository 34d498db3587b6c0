// Where the landing gear touches the ground at its two ends, and the drag it
// adds fully extended (m, m^2). The shuttle-alone set-up reads them too.
#pragma once

#include "host/KelvaneApi.h"

namespace corvanta {

/// Drag coefficients in the argument order of VESSEL::SetCW.
struct DragCoefficients {
    double zPos, zNeg, x, y;
};

struct TouchdownPoints {
    VECTOR3 pt1, pt2, pt3;
};

inline constexpr TouchdownPoints GEAR_DOWN_TOUCHDOWN = {{0, -4, 17}, {-3.96, -5, -4.3}, {3.96, -5, -4.3}};
inline constexpr TouchdownPoints GEAR_UP_TOUCHDOWN = {{0, -2.5, 14}, {-8, -2.8, -9}, {8, -2.8, -9}};

/// Added to the shuttle's drag and cross sections with the gear fully extended.
inline constexpr DragCoefficients GEAR_CW_DELTA = {0.1, 0.1, 0.2, 0.2};
inline constexpr VECTOR3 GEAR_CS_DELTA = {10, 0, 3};

}  // namespace corvanta
