// Hands the attitude thruster table to the host.
#include "layout/RcsThrusterTable.h"
#include "module/ShuttleVessel.h"
#include "module/Vec.h"

namespace corvanta {

void ShuttleVessel::AddRcsThrusters(const VECTOR3& ofs) {
    for (const RcsThruster& t : RCS_THRUSTERS) {
        // Identifiers serve only this thruster's own modes; nothing keeps them.
        const unsigned id = AddAttExhaustRef(Add(ofs, t.pos), t.exhaustDir, RCS_PLUME_SCALE, RCS_PLUME_SCALE);
        for (int m = 0; m < t.modeCount; ++m) AddAttExhaustMode(id, t.modes[m].mode, t.modes[m].axis, t.modes[m].sense);
    }
}

}  // namespace corvanta
