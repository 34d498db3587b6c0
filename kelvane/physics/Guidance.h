// Closed-loop guidance of a plug-in vessel's main engines, started from the
// event script. It steers the nose's elevation in the pitch programme's plane
// (physics/PitchProgramme.h) and cuts the engines (level 0) on the target orbit.
//
// Ascent to a periapsis P by apoapsis A: through the thick air, below 40 km,
// the pitch programme flies as it does without guidance. From there an
// explicit insertion law aims at the insertion point: the altitude
// clamp(110 km, P, A) on the climbing side of the P x A ellipse, with the
// radial and horizontal speed that ellipse has there. Each step it takes the
// time to go T from the speed still to gain (rocket equation at the current
// thrust and mass flow) and asks for the radial acceleration that, falling
// linearly to the end, brings radius and radial speed to the point together:
// a = 6 (dr - vr T) / T^2 - 2 dvr / T; the thrust's radial share adds gravity
// less the centrifugal term, the rest goes downrange. In the last 8 s the
// elevation is held. The engines cut within the step that reaches the
// target's energy, after the share of it that reaches it.
//
// Circularisation: the burn starts half its estimated length before the next
// apoapsis, at full throttle, and steers along the velocity still to gain
// toward the orbit whose apsides are the current radius and the target
// altitude (moving level); it cuts when that is gained. Without thrust
// (no propellant, no engines) the burn ends where it stands.
#pragma once

#include "kelvane/physics/Vector.h"

namespace kelvane {

struct Body;

enum class GuidanceMode { Off, Ascent, Circularise };
enum class GuidanceNews { None, CutOff, BurnStarts, BurnEnds, NoThrust };

inline constexpr double GUIDANCE_START_ALTITUDE = 40000;  ///< m, the pitch programme flies below
inline constexpr double INSERTION_ALTITUDE = 110000;      ///< m, clamped to the target's apsides
inline constexpr double GUIDANCE_HOLD_TIME = 8;           ///< s before the end, the elevation is held

struct Guidance {
    GuidanceMode mode = GuidanceMode::Off;
    double periapsis = 0;  ///< m, target altitudes
    double apoapsis = 0;
    double ascentApoapsis = -1;  ///< m, the last ascent's target; kept when a new guidance starts
    bool closedLoop = false;   ///< ascent: above the start altitude once
    bool burning = false;      ///< circularisation: the burn has started
    double heldElevation = 0;  ///< rad
    bool holding = false;
};

/// Arms the ascent to periapsis by apoapsis altitude (m, periapsis <= apoapsis).
void StartAscent(Guidance& g, double periapsis, double apoapsis);
/// Arms the circularisation at `altitude` (m).
void StartCircularisation(Guidance& g, double altitude);
/// The altitude (m) a circularisation without one aims at: the apoapsis of
/// the last ascent's target, else the orbit's apoapsis now.
double CircularisationTarget(const Guidance& g, const VESSELSTATUS& s);

/// Before the step's thrust: whether the circularisation burn starts now.
bool CircularisationDue(const Guidance& g, const VESSELSTATUS& s, double thrust, double massFlow, double mass);

/// The guided orientation for this step (the body is thrusting).
Mat3 SteerByGuidance(Body& body, const VESSELSTATUS& s, const Mat3& current, double thrustPerMass, double massFlow,
                     double mass);

/// After the step: whether the target is reached and the engines cut
/// (position and velocity before the step; `rotation`: the body's orientation
/// after it), and the share of the step's thrust that reached it.
bool GuidanceTargetReached(Body& body, const VECTOR3& posBefore, const VECTOR3& velBefore, const VESSELSTATUS& after,
                           const Mat3& rotation, double thrustPerMass, double dt, double& share);

}  // namespace kelvane
