// The host's own vessel classes: bodies without a plug-in. Each known class
// has a dry mass, a propellant capacity (the level a body carries is a share
// of it), a size, the height of its centre above the ground when it rests
// there, and drag (the four coefficients of VESSEL::SetCW and the cross
// sections). Any other class without a plug-in gets the default.
#pragma once

#include "host/KelvaneApi.h"

#include <string_view>

namespace kelvane {

struct BodyClass {
    std::string_view name;
    double emptyMass;     ///< kg
    double propellant;    ///< kg at level 1
    double size;          ///< m
    double restHeight;    ///< m, centre above the ground when landed
    double cw[4];         ///< zPos, zNeg, x, y
    VECTOR3 crossSections;  ///< m^2
};

inline constexpr BodyClass BODY_CLASSES[] = {
    {"Corvanta_SRB", 87543, 502126, 23, 23, {0.1, 0.3, 1.0, 1.0}, {162, 162, 13.3}},
    {"Corvanta_Tank", 35425, 719115, 24, 24, {0.2, 0.4, 1.0, 1.0}, {390, 390, 64}},
    {"sts_sat", 10000, 0, 5, 3, {0.5, 0.5, 1.0, 1.0}, {20, 20, 15}},
    {"Velmora_MMU", 300, 0, 1.5, 1, {1.0, 1.0, 1.0, 1.0}, {1.5, 1.5, 1}},
};
inline constexpr BodyClass DEFAULT_BODY_CLASS = {"", 1000, 0, 5, 2.5, {1.0, 1.0, 1.0, 1.0}, {10, 10, 10}};

static_assert([] {
    for (const BodyClass& c : BODY_CLASSES)
        if (c.emptyMass <= 0 || c.restHeight <= 0 || c.size <= 0) return false;
    return true;
}(), "every body has a mass and rests above the ground");

inline const BodyClass& FindBodyClass(std::string_view name) {
    for (const BodyClass& c : BODY_CLASSES)
        if (c.name == name) return c;
    return DEFAULT_BODY_CLASS;
}

}  // namespace kelvane
