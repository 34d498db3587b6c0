// The boosters and the tank leave the stack as vessels of their own, placed
// at once beside it; the stack then takes its next configuration.
#include "base/ModuleConstants.h"
#include "base/Vec.h"
#include "staging/BoosterProfile.h"
#include "staging/Spawning.h"
#include "staging/StackConstants.h"
#include "staging/Staging.h"

#include <algorithm>

namespace corvanta {
namespace {

constexpr VECTOR3 SRB1_PUSH = {3, -3, 0};  // m/s, in the shuttle's frame
constexpr VECTOR3 SRB2_PUSH = {-3, -3, 0};
constexpr double SRB_TUMBLE = 0.1;         // rad/s, about x and y
constexpr VECTOR3 TANK_PUSH = {0, -2, 0};
constexpr double TANK_PITCH_RATE = -0.02;  // rad/s, about x

}  // namespace

void Staging::SeparateBoosters(double t) {
    const VESSEL& v = vessel_;
    VESSELSTATUS vs;
    v.GetStatus(vs);
    const VECTOR3 velocity = vs.vel;
    BoosterProfile(t, vs.main_level, vs.propellant);  // both boosters leave with what they have left
    // Past the profile's end its last interval falls below 0; a level is a share.
    vs.main_level = std::clamp(vs.main_level, 0.0, 1.0);
    vs.propellant = std::clamp(vs.propellant, 0.0, 1.0);

    char name[NAME_SIZE];
    ComposeSpawnName(name, v.GetName(), "-SRB1");
    v.Local2Rel(PAD_SRB1_OFS, vs.pos);
    vs.vel = PushedVelocity(v, velocity, SRB1_PUSH);
    vs.angvel.y -= SRB_TUMBLE;
    vs.angvel.x -= SRB_TUMBLE;
    v.Create(name, "Corvanta_SRB", vs);

    // The second booster starts from the first one's status: x turns the other way.
    v.Local2Rel(PAD_SRB2_OFS, vs.pos);
    vs.vel = PushedVelocity(v, velocity, SRB2_PUSH);
    vs.angvel.x += 2 * SRB_TUMBLE;
    vs.orient.z += PI;
    name[std::strlen(name) - 1] = '2';
    v.Create(name, "Corvanta_SRB", vs);

    if (thrustMod) *thrustMod = 0;
    SetTankConfig();
    v.ShiftCentreOfMass(Sub(PAD_SHUTTLE_OFS, TANKCFG_SHUTTLE_OFS));
}

void Staging::SeparateTank() {
    const VESSEL& v = vessel_;
    VESSELSTATUS vs;
    v.GetStatus(vs);
    const VECTOR3 velocity = vs.vel;

    char name[NAME_SIZE];
    ComposeSpawnName(name, v.GetName(), "-Tank");
    v.Local2Rel(TANKCFG_TANK_OFS, vs.pos);
    vs.main_level = vs.next_level = 0;
    vs.vel = PushedVelocity(v, velocity, TANK_PUSH);
    vs.angvel.x = TANK_PITCH_RATE;
    v.Create(name, "Corvanta_Tank", vs);  // keeps the shuttle's propellant level

    SetShuttleConfig();
    v.ShiftCentreOfMass(TANKCFG_SHUTTLE_OFS);
}

}  // namespace corvanta
