// Hands the attitude thruster table to the host.
#include "base/Vec.h"
#include "layout/RcsThrusterTable.h"
#include "layout/Visuals.h"

namespace corvanta {

void AddRcsThrusters(const VESSEL& v, const VECTOR3& ofs) {
    for (const RcsThruster& t : RCS_THRUSTERS) {
        // Identifiers serve only this thruster's own modes; nothing keeps them.
        const unsigned id = v.AddAttExhaustRef(Add(ofs, t.pos), t.exhaustDir, RCS_PLUME_SCALE, RCS_PLUME_SCALE);
        for (int m = 0; m < t.modeCount; ++m) v.AddAttExhaustMode(id, t.modes[m].mode, t.modes[m].axis, t.modes[m].sense);
    }
}

}  // namespace corvanta
