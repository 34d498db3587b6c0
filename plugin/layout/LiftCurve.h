// The shuttle's lift curve over the angle of attack.
#pragma once

namespace corvanta {

/// Lift coefficient at the angle of attack aoa (rad); allocates nothing,
/// touches no vessel.
double LiftCoeff(double aoa);

}  // namespace corvanta
