// The stack's configuration and what moves it on: the four set-ups with
// their visuals, the staging step, the booster burn, the separations, the
// payload release and the EVA vessel, and the requests they serve.
#pragma once

#include "base/StackConfig.h"
#include "host/KelvaneApi.h"
#include "mechanisms/Arm.h"
#include "mechanisms/Gear.h"
#include "mechanisms/Payload.h"

#include <cstdint>

namespace corvanta {

/// What a shuttle spawned and still has to place beside itself.
struct SpawnState {
    VESSELHANDLE releasedPayload = nullptr;  ///< the vessel ReleasePayload created last
    VESSELHANDLE evaVessel = nullptr;        ///< the vessel SpawnEvaVessel created last
    double lastSpawnTime = 0;                ///< s, the later of the two spawns; one value for both
    bool payloadPending = false;             ///< releasedPayload waits for PlaceReleasedPayload
    bool evaPending = false;                 ///< evaVessel waits for PlaceEvaVessel
};

class Staging {
public:
    /// The set-ups read the gear's status (touchdown points and drag), the
    /// arm's platform and the payload (meshes), and the release changes the payload.
    Staging(const VESSEL& vessel, Payload& payload, const Gear& gear, const Arm& arm);

    StackConfig config = ConfigPad;
    bool sepRequest = false;           ///< the next separation, or the payload release on the shuttle alone
    bool evaRequest = false;           ///< the EVA vessel, served on the shuttle alone
    bool focusOnRelease = false;       ///< the release hands the input focus to the payload
    double* thrustMod = nullptr;       ///< the host's main-thrust modifier (N)
    double srbIgnitionTime = 0;        ///< s; set by the ignition or EnterBoostConfig
    std::uint16_t srbExhaust[2] = {0, 0};  ///< booster plumes: [0] the booster at negative x, [1] the other
    SpawnState spawn;                  ///< each shuttle places what it spawned, from its own frame

    // ---- the configurations' set-ups
    void SetPadConfig();
    void EnterBoostConfig(double ignitionTime);
    void SetTankConfig();
    void SetShuttleConfig();
    /// Clears the host's meshes, plumes and attitude thrusters and builds
    /// those of the configuration; nothing for a value outside the four.
    void RebuildVisuals(StackConfig c);

    // ---- one simulation step, and what it runs
    void StepStaging(double simt);
    void StepBoosterBurn(double t);
    void SeparateBoosters(double t);
    void SeparateTank();
    void HandleShuttleRequests();
    void ReleasePayload();
    void SpawnEvaVessel();
    void PlaceReleasedPayload(double simt);
    void PlaceEvaVessel(double simt);

private:
    const VESSEL& vessel_;
    Payload& payload_;
    const Gear& gear_;
    const Arm& arm_;
};

}  // namespace corvanta
