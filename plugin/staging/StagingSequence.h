// One staging step: the configuration at the start of the step chooses
// exactly one branch, so a change of configuration takes effect next step.
// Inline for kvcTimestep alone, which runs it every simulation step.
#pragma once

#include "module/ShuttleVessel.h"

namespace corvanta {
namespace staging {

inline constexpr double IGNITION_LEVEL = 0.95;           // main engine level to exceed
inline constexpr double BOOSTER_SEPARATION_TIME = 127;   // s after ignition
inline constexpr double TANK_DEPLETED_FRACTION = 1e-06;  // of the tank's propellant

}  // namespace staging

inline void ShuttleVessel::StepStaging(double simt) {
    using namespace staging;
    switch (config) {
    case ConfigPad:
        // The pad set-up serves the burning stack as it stands; a separation
        // request waits for the first burning step.
        if (GetEngineLevel(ENGINE_MAIN) > IGNITION_LEVEL) {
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
        const double mass = GetMass();
        const double emptyMass = GetEmptyMass();
        const double maxFuelMass = GetMaxFuelMass();
        const double fraction = (mass - emptyMass) / maxFuelMass;
        if (fraction < TANK_DEPLETED_FRACTION || sepRequest) {
            SeparateTank();
            sepRequest = false;
        }
        break;
    }
    case ConfigShuttle:
        if (sepRequest || evaRequest) HandleShuttleRequests();
        sepRequest = false;
        break;
    default:  // a loaded value outside the four configurations
        break;
    }
}

}  // namespace corvanta
