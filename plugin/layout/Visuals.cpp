// Meshes, camera and engine plumes of each configuration.
#include "layout/Visuals.h"

#include "base/Vec.h"
#include "layout/MainEnginePlumes.h"
#include "mechanisms/EvaPlatformMesh.h"

namespace corvanta {

namespace {
constexpr VECTOR3 CAMERA_POS{0, 1.5, 15.3};
constexpr double SRB_PLUME_BEHIND = 21.8;  ///< m behind the booster mesh origin
}  // namespace

void BuildVisuals(const VESSEL& v, const VECTOR3& ofs, bool launchEngines, bool rcs, bool withPayload,
                  Payload& payload, bool evaPlatform) {
    // Set on every build, with or without the payload mesh; it keeps the last built position.
    payload.meshPos = Add(ofs, payload.offset);
    v.AddMesh("Corvanta", &ofs);
    if (evaPlatform) v.AddMesh("shuttle_eva_plat", &EVA_PLATFORM_POS);
    if (withPayload) v.AddMesh(payload.mesh, &payload.meshPos);
    v.SetCameraOffset(Add(ofs, CAMERA_POS));

    const PlumeSet& set = launchEngines ? LAUNCH_PLUME_SET : SHUTTLE_ALONE_PLUME_SET;
    for (std::size_t i = 0; i < set.count; ++i)
        v.AddExhaustRef(EXHAUST_MAIN, Add(ofs, set.plumes[i].pos), set.lscale, set.wscale, &set.plumes[i].dir);

    if (rcs) AddRcsThrusters(v, ofs);
}

void AddTankMesh(const VESSEL& v, const VECTOR3& ofs) { v.AddMesh("Corvanta_tank", &ofs); }

void AddBoosterMesh(const VESSEL& v, const VECTOR3& ofs, std::uint16_t (&srbExhaust)[2]) {
    v.AddMesh("Corvanta_srb", &ofs);
    // Starts unlit; the burn profile sizes it through the kept identifier.
    const unsigned id = v.AddExhaustRef(EXHAUST_CUSTOM, {ofs.x, ofs.y, ofs.z - SRB_PLUME_BEHIND}, 0, 0, nullptr);
    srbExhaust[ofs.x < 0 ? 0 : 1] = static_cast<std::uint16_t>(id);
}

}  // namespace corvanta
