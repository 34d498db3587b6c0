// One launch stack of the Corvanta shuttle, from its creation by kvcInit to
// its removal by kvcExit: the record every subsystem reads and writes, and
// the operations of all subsystems as members acting through VESSEL.
#pragma once

#include "host/KelvaneApi.h"

#include <cstdint>

namespace corvanta {

/// The configuration of the stack; a 32-bit signed integer in memory and in
/// scenario files, which may hold any loaded value.
enum StackConfig : std::int32_t {
    ConfigPad = 0,      ///< full stack, boosters not ignited
    ConfigBoost = 1,    ///< full stack, boosters burning
    ConfigTank = 2,     ///< shuttle with external tank, boosters gone
    ConfigShuttle = 3,  ///< shuttle alone
};

/// A two-position mechanism's state (doors: closed/open; gear: retracted/extended).
enum MechStatus : std::int32_t {
    MechClosed = 0,
    MechOpen = 1,
    MechClosing = 2,
    MechOpening = 3,
};

/// What a shuttle spawned and still has to place beside itself.
struct SpawnState {
    VESSELHANDLE releasedPayload = nullptr;  ///< the vessel ReleasePayload created last
    VESSELHANDLE evaVessel = nullptr;        ///< the vessel SpawnEvaVessel created last
    double lastSpawnTime = 0;                ///< s, the later of the two spawns; one value for both
    bool payloadPending = false;             ///< releasedPayload waits for PlaceReleasedPayload
    bool evaPending = false;                 ///< evaVessel waits for PlaceEvaVessel
};

/// How much of the gear's drag increments the host holds, so that a gear
/// loaded or set up in mid-stroke still ends its strokes on the full sums.
struct GearDragAccount {
    double share = 0;             ///< 0 none (gear-up drag), 1 all (gear-down drag)
    VECTOR3 written = {0, 0, 0};  ///< cross sections StepGear last wrote in this motion
    bool wrote = false;           ///< written is valid; cleared when a motion is registered
};

inline constexpr int NAME_SIZE = 256;  ///< payload names and spawned-vessel names, terminator included

class ShuttleVessel : public VESSEL {
public:
    ShuttleVessel(VESSELHANDLE hVessel, int flightModel);

    // ---- staging: configurations, booster burn, separations, staging sequence
    void SetPadConfig();
    void EnterBoostConfig(double ignitionTime);
    void SetTankConfig();
    void SetShuttleConfig();
    void StepBoosterBurn(double t);
    void SeparateBoosters(double t);
    void SeparateTank();
    void ReleasePayload();
    void SpawnEvaVessel();
    void HandleShuttleRequests();
    void PlaceReleasedPayload(double simt);
    void PlaceEvaVessel(double simt);
    /// Defined in staging/StagingSequence.h, inline for kvcTimestep.
    inline void StepStaging(double simt);

    // ---- layout: meshes, camera, plumes, attitude thrusters
    void BuildVisuals(const VECTOR3& ofs, bool launchEngines, bool rcs, bool payload);
    void AddTankMesh(const VECTOR3& ofs);
    void AddBoosterMesh(const VECTOR3& ofs);
    void AddRcsThrusters(const VECTOR3& ofs);
    /// Clears the host's meshes, plumes and attitude thrusters and builds
    /// those of the configuration; nothing for a value outside the four.
    void RebuildVisuals(StackConfig c);

    // ---- mechanisms: doors, gear, arm
    void ToggleDoor();
    void ToggleGear();
    void RegisterDoorAnim();
    void RegisterGearAnim();
    void StepDoor();
    void StepGear();
    /// Defined in mechanisms/AnimateMechanisms.h, inline for the callbacks.
    inline void AnimateMechanisms();
    void StartArmMove();
    void RegisterArmAnim();
    void StepArmStow();
    void StepArm();
    void ApplyArmTransforms();
    void UndoArmTransforms();
    /// The joint-move rule: direction +1 or -1; false when refused.
    bool RequestJointMove(int joint, int direction);
    /// The step-size cycle 10 -> 1 -> 0.1 -> 10 degrees.
    void CycleArmStep();
    /// The arm's part of preparing a new visual, before the mechanisms are shown on it.
    void PrepareArmForNewVisual();

    // ---- commands: keys and scenario state
    int ConsumeKey(const char* keystate);
    void ToggleEvaPlatform();
    void SaveState(SCNHANDLE scn);
    void LoadState(SCNHANDLE scn, VESSELSTATUS* status);

    // ---- the instance record, in this order (angles rad, lengths m, times s)
    StackConfig config = ConfigPad;
    bool sepRequest = false;
    double* thrustMod = nullptr;       ///< the host's main-thrust modifier (N)
    double srbIgnitionTime = 0;        ///< set by the ignition or EnterBoostConfig
    std::uint16_t srbExhaust[2] = {0, 0};  ///< [0] the booster at negative x, [1] the other
    MechStatus doorStatus = MechClosed;
    MechStatus gearStatus = MechClosed;
    int armJoint = 0;
    double doorProc = 0;
    double doorProcShown = 0;
    bool doorMoving = false;
    bool doorDone = false;
    double gearProc = 0;
    double gearProcShown = 0;
    bool gearMoving = false;
    bool gearDone = false;
    double armProc = 0;
    double armProcShown = 0;
    double armTarget = 0;
    double armStep;                    ///< 10 degrees at creation
    bool armStowing = false;
    double armAngle[6] = {0, 0, 0, 0, 0, 0};
    bool armMoving = false;
    bool armDone = false;
    VECTOR3 grapplePos = {0, 0, 0};
    bool satGrappled = false;
    bool satJettisoned = false;
    bool focusOnRelease = false;
    bool evaRequest = false;
    bool evaPlatform = false;
    VECTOR3 satMeshPos = {0, 0, 0};
    VECTOR3 satOffset = {0, 0, 0};
    VISUALHANDLE visual = nullptr;
    char satClass[NAME_SIZE];
    char satMesh[NAME_SIZE];
    int satMeshGroups = 0;

    /// Each shuttle places what it spawned, from its own frame.
    SpawnState spawn;
    GearDragAccount gearDrag;  ///< kept by the gear's motion
};

static_assert(sizeof(StackConfig) == 4 && sizeof(MechStatus) == 4);

}  // namespace corvanta
