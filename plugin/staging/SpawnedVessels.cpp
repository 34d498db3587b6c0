// The payload and the EVA vessel: created on the shuttle's own state vector,
// then placed beside it by the first step more than PLACEMENT_DELAY later.
// Each shuttle keeps its own spawn state, so it places only what it spawned.
#include "module/ShuttleVessel.h"
#include "staging/Spawning.h"
#include "staging/StackConstants.h"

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

void ShuttleVessel::ReleasePayload() {
    VESSELSTATUS vs;
    GetStatus(vs);
    char name[NAME_SIZE];
    ComposeSpawnName(name, GetName(), "-Sat");
    spawn.releasedPayload = Create(name, satClass, vs);
    spawn.lastSpawnTime = kapiGetSimTime();
    spawn.payloadPending = true;
    SetShuttleConfig();
}

void ShuttleVessel::SpawnEvaVessel() {
    VESSELSTATUS vs;
    GetStatus(vs);
    char name[NAME_SIZE];
    ComposeSpawnName(name, GetName(), "-MMU");
    spawn.evaVessel = Create(name, "Velmora_MMU", vs);
    spawn.lastSpawnTime = kapiGetSimTime();
    spawn.evaPending = true;
    SetShuttleConfig();
}

// A vessel the host could not create (null handle) has nothing to place:
// its placement is skipped and no longer pending.
void ShuttleVessel::PlaceReleasedPayload(double simt) {
    if (!PlacementDue(spawn.payloadPending, simt, spawn.lastSpawnTime)) return;
    if (spawn.releasedPayload) PlaceBeside(*this, spawn.releasedPayload, Add(SHUTTLE_OFS, satOffset), PAYLOAD_PUSH);
    spawn.payloadPending = false;
}

void ShuttleVessel::PlaceEvaVessel(double simt) {
    if (!PlacementDue(spawn.evaPending, simt, spawn.lastSpawnTime)) return;
    if (spawn.evaVessel) PlaceBeside(*this, spawn.evaVessel, Add(SHUTTLE_OFS, SHUTTLE_DOCK.pos), EVA_PUSH);
    spawn.evaPending = false;
}

}  // namespace corvanta
