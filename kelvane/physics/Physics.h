// The host's physics, one body and one step at a time:
//
// - a point mass over the planet (physics/Planet.h) under central gravity;
// - coasting: a body without thrust, not landed, whose orbit's periapsis is
//   above the air's top moves on the exact two-body solution from the state
//   where it began to coast (physics/Conic.h), solved only when its state is
//   read, until its thrust, its landing or a change of its motion from
//   elsewhere (a module's DefSetState, a separation's shift of its centre of
//   mass) ends the arc;
// - every other body is integrated by position Verlet (drift-kick-drift):
//   position and velocity at the step's end belong together, with one
//   evaluation of the forces a step, at its middle (gravity, air, ground;
//   drag from the velocity at the start, thrust along the nose steered to);
// - air pressure p = 101400 Pa * exp(-h / 8500 m) up to 200 km, zero above;
//   it is what GetAtmPressure answers (at the middle of the last step);
//   density 1.225 kg/m^3 on the same law;
// - main thrust along the body's +z: main engine level * maximum thrust of
//   group 0 (while propellant is left) + the main-thrust modifier;
//   propellant use = level * maximum thrust of group 0 / ISP; the modifier
//   uses none;
// - drag in the body frame, per axis: -1/2 rho |v| v_i * cw_i * A_i with the
//   coefficients of SetCW (zPos for motion along +z, zNeg along -z, x, y) and
//   the cross sections; no lift;
// - a landed body stays where it is until the part of its thrust along the
//   local vertical exceeds its weight; a flying body whose centre comes below
//   its rest height (COG elevation, or the class's) while descending lands
//   there and stops;
// - orientation: a thrusting plug-in vessel follows the pitch programme;
//   every other flying body turns at its constant angular velocity (body
//   axes, no torques).
#pragma once

#include "kelvane/physics/Body.h"

namespace kelvane {

/// Moves the body through one step of dt seconds. True where that kept its
/// state within the bounds of the host's vector lines if the step before
/// left it within them (coasting on an arc within them, its orientation not
/// turned, or resting on the ground): nothing but a change from elsewhere
/// can then have taken it out of them.
bool StepBody(Body& body, KvObject& object, double dt);

/// Height of the body's centre above the ground when it rests there (m).
double RestHeight(const Body& body, const KvObject& object);

/// Whether a step of any length moves the body as the steps it spans would
/// one by one, and why: without thrust or guidance it coasts on its
/// two-body arc (above the air, on an orbit that stays there) or rests on
/// the ground; otherwise it thrusts, is guided, or flies in the air.
enum class Rails { Coasts, Rests, Thrusts, Guided, InAir };
Rails RailsOf(const Body& body, KvObject& object);

}  // namespace kelvane
