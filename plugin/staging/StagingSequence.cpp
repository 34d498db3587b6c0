// One staging step: the configuration at the start of the step chooses
// exactly one branch, so a change of configuration takes effect next step.
#include "staging/Staging.h"

namespace corvanta {

namespace {

constexpr double IGNITION_LEVEL = 0.95;           // main engine level to exceed
constexpr double BOOSTER_SEPARATION_TIME = 127;   // s after ignition
constexpr double TANK_DEPLETED_FRACTION = 1e-06;  // of the tank's propellant

}  // namespace

Staging::Staging(const VESSEL& vessel, Payload& payload, const Gear& gear, const Arm& arm)
    : vessel_(vessel), payload_(payload), gear_(gear), arm_(arm) {}

void Staging::StepStaging(double simt) {
    switch (config) {
    case ConfigPad:
        // The pad set-up serves the burning stack as it stands; a separation
        // request waits for the first burning step.
        if (vessel_.GetEngineLevel(ENGINE_MAIN) > IGNITION_LEVEL) {
            srbIgnitionTime = simt;
            config = ConfigBoost;
        }
        break;
    case ConfigBoost: {
        const double t = simt - srbIgnitionTime;
        if (t > BOOSTER_SEPARATION_TIME || sepRequest) {
            SeparateBoosters(t);
            sepRequest = false;
        } else {
            StepBoosterBurn(t);
        }
        break;
    }
    case ConfigTank: {
        // One call after the other, so that every compiler asks the host in this order.
        const double mass = vessel_.GetMass();
        const double emptyMass = vessel_.GetEmptyMass();
        const double maxFuelMass = vessel_.GetMaxFuelMass();
        const double fraction = (mass - emptyMass) / maxFuelMass;
        if (fraction < TANK_DEPLETED_FRACTION || sepRequest) {
            SeparateTank();
            sepRequest = false;
        }
        break;
    }
    case ConfigShuttle:
        HandleShuttleRequests();
        sepRequest = false;
        break;
    default:  // a loaded value outside the four configurations
        break;
    }
}

}  // namespace corvanta
