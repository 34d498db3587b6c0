// The host's own record of a body it moves, kept beside the world's vessel
// (KvObject::hostData): what the physics caches between steps and what the
// last step did.
#pragma once

#include "kelvane/physics/Conic.h"
#include "kelvane/physics/Guidance.h"
#include "kelvane/physics/Vector.h"
#include "standin/World.h"

#include <limits>

namespace kelvane {

enum class Contact { None, LiftedOff, Landed };

struct Body {
    // What a coasting step reads and writes comes first: with the arc's count
    // and checks (physics/Conic.h), within one line of the host's vessel
    // record (run/HostVessel.h), so that a fleet's step reads little else.
    bool plugin = false;  ///< a module drives it (its parameters come from the module)
    // What the last step did.
    Contact contact = Contact::None;
    GuidanceNews news = GuidanceNews::None;  ///< of the guidance
    double thrust = 0;  ///< N along +z
    // The two-body arc it coasts on.
    Arc arc;

    VESSELHANDLE handle = nullptr;
    double restHeight = 0;    ///< m, for a body without a plug-in; a plug-in vessel uses its COG elevation
    double contactSpeed = 0;  ///< m/s at touchdown

    // The orientation matrix is the vessel's own (KvObject::turn).
    // One step's turn at the body's angular velocity, for that velocity and step length.
    Mat3 spin;
    VECTOR3 spinOf{0, 0, 0};
    double spinDt = 0;
    unsigned spinSteps = 0;

    // The air fraction at the last step's distance from the centre: a body at
    // rest keeps it, and the exponential is not worked out again.
    double airAt = std::numeric_limits<double>::quiet_NaN();
    double air = 0;

    // The pitch programme's plane, fixed at its first guided step.
    bool guided = false;
    VECTOR3 planeNormal{0, 0, 0};
    // Ascent or circularisation guidance, when the script started one.
    Guidance guidance;
};

}  // namespace kelvane
