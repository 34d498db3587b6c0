// The boosters' burn profile over the time since ignition.
#pragma once

namespace corvanta {

/// Thrust fraction (share of full booster thrust) and propellant fraction
/// (share of a booster's propellant left) at t seconds after ignition.
void BoosterProfile(double t, double& thrustFraction, double& propellantFraction);

}  // namespace corvanta
