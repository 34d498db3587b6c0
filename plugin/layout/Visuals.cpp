// Meshes, camera and engine plumes of each configuration.
#include "layout/EvaPlatformMesh.h"
#include "layout/MainEnginePlumes.h"
#include "module/ShuttleVessel.h"
#include "module/Vec.h"

#include <cstdint>

namespace corvanta {

namespace {
constexpr VECTOR3 CAMERA_POS{0, 1.5, 15.3};
constexpr double SRB_PLUME_BEHIND = 21.8;  ///< m behind the booster mesh origin
}  // namespace

void ShuttleVessel::BuildVisuals(const VECTOR3& ofs, bool launchEngines, bool rcs, bool payload) {
    // Set on every build, with or without the payload mesh; it keeps the last built position.
    satMeshPos = Add(ofs, satOffset);
    AddMesh("Corvanta", &ofs);
    if (evaPlatform) AddMesh("shuttle_eva_plat", &EVA_PLATFORM_POS);
    if (payload) AddMesh(satMesh, &satMeshPos);
    SetCameraOffset(Add(ofs, CAMERA_POS));

    const PlumeSet& set = launchEngines ? LAUNCH_PLUME_SET : SHUTTLE_ALONE_PLUME_SET;
    for (std::size_t i = 0; i < set.count; ++i)
        AddExhaustRef(EXHAUST_MAIN, Add(ofs, set.plumes[i].pos), set.lscale, set.wscale, &set.plumes[i].dir);

    if (rcs) AddRcsThrusters(ofs);
}

void ShuttleVessel::AddTankMesh(const VECTOR3& ofs) { AddMesh("Corvanta_tank", &ofs); }

void ShuttleVessel::AddBoosterMesh(const VECTOR3& ofs) {
    AddMesh("Corvanta_srb", &ofs);
    // Starts unlit; the burn profile sizes it through the kept identifier.
    const unsigned id = AddExhaustRef(EXHAUST_CUSTOM, {ofs.x, ofs.y, ofs.z - SRB_PLUME_BEHIND}, 0, 0, nullptr);
    srbExhaust[ofs.x < 0 ? 0 : 1] = static_cast<std::uint16_t>(id);
}

}  // namespace corvanta
