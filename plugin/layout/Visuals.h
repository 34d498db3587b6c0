// What the vessel looks like and where its plumes come out: the shuttle mesh
// with what rides on it, the camera, the engine plumes, the tank and booster
// meshes and the attitude thrusters, handed to the host for a mesh offset.
// Each only adds to the host's lists; a rebuild clears them first.
#pragma once

#include "host/KelvaneApi.h"
#include "mechanisms/Payload.h"

#include <cstdint>

namespace corvanta {

/// The shuttle mesh at ofs, the EVA platform when mounted, the payload mesh
/// when withPayload, the camera, the main-engine plumes of the launch engines
/// or of the shuttle alone, and the attitude thrusters when rcs. Sets
/// payload.meshPos on every build, with or without the payload mesh.
void BuildVisuals(const VESSEL& v, const VECTOR3& ofs, bool launchEngines, bool rcs, bool withPayload,
                  Payload& payload, bool evaPlatform);
void AddTankMesh(const VESSEL& v, const VECTOR3& ofs);
/// A booster mesh and its plume, unlit; the plume's identifier goes into
/// srbExhaust[0] for a booster at negative x, else into srbExhaust[1].
void AddBoosterMesh(const VESSEL& v, const VECTOR3& ofs, std::uint16_t (&srbExhaust)[2]);
/// The 27 attitude thrusters relative to the shuttle mesh at ofs.
void AddRcsThrusters(const VESSEL& v, const VECTOR3& ofs);

}  // namespace corvanta
