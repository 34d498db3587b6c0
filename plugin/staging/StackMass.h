// The stack's empty mass: what the host sees as dry while the boosters and
// the tank are attached (kg).
#pragma once

#include "staging/StackConstants.h"

namespace corvanta {

/// Both boosters with the given share of their propellant left, plus the
/// tank's dry mass, the shuttle's own propellant and the shuttle's dry mass,
/// added in that order. At 1 this is the pad's 1339089 kg.
inline double StackEmptyMass(double boosterPropellantFraction) {
    return (SRB_PROPELLANT_MASS * boosterPropellantFraction + SRB_EMPTY_MASS) * 2 + TANK_EMPTY_MASS +
           SHUTTLE_PROPELLANT_MASS + SHUTTLE_EMPTY_MASS;
}

/// The shuttle with its tank: the tank's dry mass, the shuttle's own
/// propellant and the shuttle's dry mass, added in that order.
inline double TankStackEmptyMass() { return TANK_EMPTY_MASS + SHUTTLE_PROPELLANT_MASS + SHUTTLE_EMPTY_MASS; }

}  // namespace corvanta
