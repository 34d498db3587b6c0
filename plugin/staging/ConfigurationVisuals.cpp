// The visuals of each configuration: what its set-up builds after clearing
// the host's lists, and what the EVA platform toggle builds again.
#include "layout/Visuals.h"
#include "staging/StackConstants.h"
#include "staging/Staging.h"

#include <iterator>

namespace corvanta {

namespace {

struct ConfigurationVisuals {
    VECTOR3 shuttleOfs;
    bool launchEngines;
    bool rcs;
    bool tank;
    VECTOR3 tankOfs;
    bool boosters;  ///< at PAD_SRB1_OFS, then PAD_SRB2_OFS
};

/// By StackConfig value: pad, boost, tank, shuttle alone.
constexpr ConfigurationVisuals CONFIGURATION_VISUALS[] = {
    {PAD_SHUTTLE_OFS, true, false, true, PAD_TANK_OFS, true},
    {PAD_SHUTTLE_OFS, true, false, true, PAD_TANK_OFS, true},
    {TANKCFG_SHUTTLE_OFS, true, false, true, TANKCFG_TANK_OFS, false},
    {SHUTTLE_OFS, false, true, false, {0, 0, 0}, false},
};
static_assert(std::size(CONFIGURATION_VISUALS) == ConfigShuttle + 1);

}  // namespace

void Staging::RebuildVisuals(StackConfig c) {
    if (c < ConfigPad || c > ConfigShuttle) return;  // no configuration, no visuals of one
    const ConfigurationVisuals& cv = CONFIGURATION_VISUALS[c];
    const VESSEL& v = vessel_;
    v.ClearMeshes();
    v.ClearExhaustRefs();
    v.ClearAttExhaustRefs();
    BuildVisuals(v, cv.shuttleOfs, cv.launchEngines, cv.rcs, !payload_.jettisoned, payload_, arm_.evaPlatform);
    if (cv.tank) AddTankMesh(v, cv.tankOfs);
    // New booster plumes start at scale 0 and srbExhaust takes their identifiers.
    if (cv.boosters) {
        AddBoosterMesh(v, PAD_SRB1_OFS, srbExhaust);
        AddBoosterMesh(v, PAD_SRB2_OFS, srbExhaust);
    }
}

}  // namespace corvanta
