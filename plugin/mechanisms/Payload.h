// The payload satellite in the bay: its mesh and where it sits, whether the
// arm holds it, and whether it has left as a vessel of its own.
#pragma once

#include "base/ModuleConstants.h"
#include "host/KelvaneApi.h"

#include <cstring>

namespace corvanta {

struct Payload {
    Payload() {
        std::strcpy(className, "sts_sat");
        std::strcpy(mesh, "sts_sat");
    }

    VECTOR3 offset = {0, 0, 0};      ///< in the bay, from the shuttle mesh's origin (m)
    VECTOR3 grapplePos = {0, 0, 0};  ///< grapple point in the vessel frame (m)
    VECTOR3 meshPos = {0, 0, 0};     ///< where the last build put the payload mesh (vessel frame, m)
    char className[NAME_SIZE];       ///< vessel class of the released payload
    char mesh[NAME_SIZE];            ///< mesh name
    int meshGroups = 0;              ///< groups of the mesh that turn with the arm
    bool grappled = false;           ///< held by the arm
    bool jettisoned = false;         ///< released as a vessel of its own
};

}  // namespace corvanta
