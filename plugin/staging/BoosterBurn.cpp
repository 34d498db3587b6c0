// The boosters' burn: thrust through the main-thrust modifier, plume sizes
// and the stack's empty mass, all from the time since ignition and the
// ambient pressure. The boosters are no engines of the host.
#include "staging/BoosterProfile.h"
#include "staging/StackMass.h"
#include "staging/Staging.h"

#include <array>
#include <cmath>

namespace corvanta {
namespace {

struct ProfileNode {
    double time_s;              // since ignition
    double thrustFraction;      // of full booster thrust
    double propellantFraction;  // of one booster's propellant, left
};

constexpr int PROFILE_NODES = 6;
constexpr ProfileNode BOOSTER_PROFILE_TABLE[PROFILE_NODES] = {
    {0, 0, 1},
    {1, 1, 0.99583},
    {101, 1, 0.1618},
    {116, 0.8, 0.0492},
    {127, 0.15, 0.00563},
    {136, 0, 0},
};

constexpr bool NodeTimesAscend() {
    for (int i = 1; i < PROFILE_NODES; ++i)
        if (!(BOOSTER_PROFILE_TABLE[i - 1].time_s < BOOSTER_PROFILE_TABLE[i].time_s)) return false;
    return true;
}
static_assert(NodeTimesAscend());
static_assert(BOOSTER_PROFILE_TABLE[0].time_s == 0 && BOOSTER_PROFILE_TABLE[0].thrustFraction == 0 &&
              BOOSTER_PROFILE_TABLE[0].propellantFraction == 1);
static_assert(BOOSTER_PROFILE_TABLE[PROFILE_NODES - 2].time_s == 127, "the staging separates the boosters here");

struct ProfileSlope {
    double thrustPerS, propellantPerS;
};
constexpr std::array<ProfileSlope, PROFILE_NODES - 1> MakeSlopes() {
    std::array<ProfileSlope, PROFILE_NODES - 1> s{};
    for (int i = 0; i + 1 < PROFILE_NODES; ++i) {
        const ProfileNode& a = BOOSTER_PROFILE_TABLE[i];
        const ProfileNode& b = BOOSTER_PROFILE_TABLE[i + 1];
        const double dt = b.time_s - a.time_s;
        s[static_cast<std::size_t>(i)] = {(b.thrustFraction - a.thrustFraction) / dt,
                                          (b.propellantFraction - a.propellantFraction) / dt};
    }
    return s;
}
constexpr std::array<ProfileSlope, PROFILE_NODES - 1> PROFILE_SLOPES = MakeSlopes();
static_assert(PROFILE_SLOPES[0].thrustPerS == 1 && PROFILE_SLOPES[1].thrustPerS == 0 &&
              PROFILE_SLOPES[2].thrustPerS == -0.01333333333333333 &&
              PROFILE_SLOPES[3].thrustPerS == -0.05909090909090909 &&
              PROFILE_SLOPES[4].thrustPerS == -0.016666666666666666);
static_assert(PROFILE_SLOPES[0].propellantPerS == -0.004170000000000007 &&
              PROFILE_SLOPES[1].propellantPerS == -0.0083403 &&
              PROFILE_SLOPES[2].propellantPerS == -0.007506666666666667 &&
              PROFILE_SLOPES[3].propellantPerS == -0.0039609090909090905 &&
              PROFILE_SLOPES[4].propellantPerS == -0.0006255555555555555);

constexpr double SRB_SEA_LEVEL_THRUST = 11791816.200000001;  // N, one booster
constexpr double SRB_VACUUM_THRUST = 1.25 * SRB_SEA_LEVEL_THRUST;
constexpr double INV_REFERENCE_PRESSURE = 9.861932938856015e-06;  // 1/Pa
static_assert(SRB_VACUUM_THRUST == 14739770.250000002);
static_assert(INV_REFERENCE_PRESSURE == 1 / 101400.0);
/// exp(K P) takes the vacuum thrust down to the sea-level thrust at the reference pressure.
const double PRESSURE_COEFFICIENT = std::log(SRB_SEA_LEVEL_THRUST / SRB_VACUUM_THRUST) * INV_REFERENCE_PRESSURE;

constexpr double PLUME_LENGTH_SCALE = 16;  // at full thrust
constexpr double PLUME_WIDTH_SCALE = 2;

}  // namespace

void BoosterProfile(double t, double& thrustFraction, double& propellantFraction) {
    for (int i = PROFILE_NODES - 2; i >= 0; --i) {
        const ProfileNode& node = BOOSTER_PROFILE_TABLE[i];
        if (node.time_s < t) {
            const ProfileSlope& slope = PROFILE_SLOPES[static_cast<std::size_t>(i)];
            thrustFraction = (t - node.time_s) * slope.thrustPerS + node.thrustFraction;
            propellantFraction = (t - node.time_s) * slope.propellantPerS + node.propellantFraction;
            return;
        }
    }
    // No interval starts before t (ignition not yet reached, or t is NaN):
    // the boosters stand as they were lit.
    thrustFraction = BOOSTER_PROFILE_TABLE[0].thrustFraction;
    propellantFraction = BOOSTER_PROFILE_TABLE[0].propellantFraction;
}

void Staging::StepBoosterBurn(double t) {
    double f, p;
    BoosterProfile(t, f, p);
    const double pressure = vessel_.GetAtmPressure();
    // Without a set-up there is no modifier to write to; the burn goes on without it.
    if (thrustMod) *thrustMod = std::exp(PRESSURE_COEFFICIENT * pressure) * SRB_VACUUM_THRUST * f * 2;
    const double length = PLUME_LENGTH_SCALE * f, width = PLUME_WIDTH_SCALE * std::sqrt(f);
    vessel_.SetExhaustScales(EXHAUST_CUSTOM, srbExhaust[0], length, width);
    vessel_.SetExhaustScales(EXHAUST_CUSTOM, srbExhaust[1], length, width);
    vessel_.SetEmptyMass(StackEmptyMass(p));
}

}  // namespace corvanta
