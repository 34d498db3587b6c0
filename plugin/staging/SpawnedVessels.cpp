// The payload and the EVA vessel: created on the shuttle's own state vector,
// then placed beside it by the first step more than PLACEMENT_DELAY later.
// Each shuttle keeps its own spawn state, so it places only what it spawned.
#include "staging/Spawning.h"
#include "staging/StackConstants.h"
#include "staging/Staging.h"

namespace corvanta {
namespace {

constexpr double PLACEMENT_DELAY = 0.01;  // s after the later of the two spawns
constexpr VECTOR3 PAYLOAD_PUSH = {0, 2, 0};  // m/s, out of the bay
constexpr VECTOR3 EVA_PUSH = {0, 0, 0};      // the crew member keeps the shuttle's velocity

bool PlacementDue(bool pending, double simt, double lastSpawnTime) {
    return pending && simt - lastSpawnTime > PLACEMENT_DELAY;
}

void PlaceBeside(const VESSEL& shuttle, VESSELHANDLE vessel, const VECTOR3& localPoint, const VECTOR3& localPush) {
    VESSELSTATUS vs;
    shuttle.GetStatus(vs);
    const VECTOR3 velocity = vs.vel;
    shuttle.Local2Rel(localPoint, vs.pos);
    vs.main_level = vs.next_level = 0;
    vs.vel = PushedVelocity(shuttle, velocity, localPush);
    VESSEL(vessel, 1).DefSetState(&vs);  // serves this one call
}

}  // namespace

void Staging::ReleasePayload() {
    VESSELSTATUS vs;
    vessel_.GetStatus(vs);
    char name[NAME_SIZE];
    ComposeSpawnName(name, vessel_.GetName(), "-Sat");
    spawn.releasedPayload = vessel_.Create(name, payload_.className, vs);
    spawn.lastSpawnTime = kapiGetSimTime();
    spawn.payloadPending = true;
    SetShuttleConfig();
}

void Staging::SpawnEvaVessel() {
    VESSELSTATUS vs;
    vessel_.GetStatus(vs);
    char name[NAME_SIZE];
    ComposeSpawnName(name, vessel_.GetName(), "-MMU");
    spawn.evaVessel = vessel_.Create(name, "Velmora_MMU", vs);
    spawn.lastSpawnTime = kapiGetSimTime();
    spawn.evaPending = true;
    SetShuttleConfig();
}

// A vessel the host could not create (null handle) has nothing to place:
// its placement is skipped and no longer pending.
void Staging::PlaceReleasedPayload(double simt) {
    if (!PlacementDue(spawn.payloadPending, simt, spawn.lastSpawnTime)) return;
    if (spawn.releasedPayload)
        PlaceBeside(vessel_, spawn.releasedPayload, Add(SHUTTLE_OFS, payload_.offset), PAYLOAD_PUSH);
    spawn.payloadPending = false;
}

void Staging::PlaceEvaVessel(double simt) {
    if (!PlacementDue(spawn.evaPending, simt, spawn.lastSpawnTime)) return;
    if (spawn.evaVessel) PlaceBeside(vessel_, spawn.evaVessel, Add(SHUTTLE_OFS, SHUTTLE_DOCK.pos), EVA_PUSH);
    spawn.evaPending = false;
}

}  // namespace corvanta
