// What the screen shows of the focus vessel, read from the world and from the
// module's own saved lines: the host knows nothing of a module's inside, so
// doors, gear, arm, grapple and payload come from its scenario lines, taken
// with the call record switched off so that a look changes no trace.
#pragma once

#include "kelvane/physics/Orbit.h"
#include "kelvane/run/Mission.h"

#include <array>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace kelvane::fly {

/// The arm's joints as the shuttle's documentation gives them, in degrees.
struct JointLimits {
    std::string_view name;
    std::string_view key;  ///< its scenario line
    double lower, upper;
};
inline constexpr JointLimits ARM_LIMITS[] = {
    {"SH_P", "ARM_SH_P", -2, 145},    {"SH_Y", "ARM_SH_Y", -180, 180}, {"EL_P", "ARM_EL_P", -160, 2},
    {"WR_P", "ARM_WR_P", -120, 120},  {"WR_Y", "ARM_WR_Y", -120, 120}, {"WR_R", "ARM_WR_R", -447, 447},
};

/// The arm's step sizes in the order key 0 cycles them, from the one a new shuttle starts with.
inline constexpr double ARM_STEPS_DEG[] = {10, 1, 0.1};

/// A mechanism's status as the scenario line gives it: 0 closed, 1 open, 2 closing, 3 opening.
struct Mechanism {
    int status = -1;  ///< -1: no line
    double position = 0;
};

struct Joint {
    double angle = 0;  ///< deg
    bool moving = false;
};

struct Readouts {
    double time = 0;
    std::string focus;
    std::string className;
    bool plugin = false;
    double altitude = 0, speed = 0;  ///< m, m/s
    Orbit orbit{};
    double mass = 0, thrust = 0, throttle = 0;
    int config = -1;      ///< -1: no CONFIGURATION line
    double burnTime = 0;  ///< s since ignition, while the boosters burn
    bool burning = false;
    Mechanism doors, gear;
    std::array<Joint, 6> joints{};
    double stepDeg = 10;
    bool grappled = false, released = false, platform = false;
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
    std::array<double, 6> lastAngles_{};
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

}  // namespace kelvane::fly
