// What the screen shows of the focus vessel, read from the world and from the
// module's own saved lines: the host knows nothing of a module's inside, so
// doors, gear, arm, grapple and payload come from its scenario lines, taken
// with the call record switched off so that a look changes no trace.
#pragma once

#include "kelvane/physics/Orbit.h"
#include "kelvane/run/Mission.h"
#include "kelvane/stack/StackState.h"

#include <array>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace kelvane::fly {

struct Readouts {
    double time = 0;
    std::string focus;
    std::string className;
    bool plugin = false;
    double altitude = 0, speed = 0;  ///< m, m/s
    bool landed = false;
    Orbit orbit{};
    double mass = 0, thrust = 0, throttle = 0;
    stack::StackState stack;  ///< the module's lines as the stack's; not `present` for another class's
    int movingJoint = -1;     ///< the arm joint in motion; -1: none
    double stepDeg = stack::ARM_STEPS_DEG[0];
    bool platform = false;
    std::vector<std::string> moduleLines;  ///< the module's own lines, shown for a plug-in that is no shuttle
    std::vector<std::string> vessels;  ///< every vessel, the focus marked by `focusIndex`
    std::size_t focusIndex = 0;
};

/// Reads the focus vessel now; remembers the joint angles to tell which one moves.
class ReadoutModel {
public:
    /// Counts the arm's step-size key as the module accepts it (the step is not in its lines).
    void StepKeyAccepted(VESSELHANDLE vessel) { ++stepPresses_[vessel]; }
    Readouts Read(const Mission& mission);

private:
    std::map<VESSELHANDLE, int> stepPresses_;
    VESSELHANDLE lastFocus_ = nullptr;
    std::array<double, stack::JOINTS> lastAngles_{};
    int movingJoint_ = -1;
};

/// "KEY value" lines of a plug-in vessel as its module saves them now (not
/// the host's own), unrecorded.
std::vector<std::string> ModuleLines(const HostVessel& v);
/// Fills the module's part of `r` from its lines.
void ReadModuleLines(const std::vector<std::string>& lines, Readouts& r);

// Texts the screen uses.
std::string_view ConfigText(int config);
std::string_view DoorText(int status);
std::string_view GearText(int status);
/// The path as the timeline words it, or where a landed vessel stands: "on
/// the pad" for the stack before lift-off, "on the ground" for any other.
std::string PathText(const Readouts& r);
/// A joint's angle as the screen shows it (deg); 0 where the lines give none.
double JointDegrees(const Readouts& r, std::size_t joint);

}  // namespace kelvane::fly
