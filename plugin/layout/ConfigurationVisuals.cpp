// The visuals of each configuration: what its set-up builds after clearing
// the host's lists, and what the EVA platform toggle builds again.
#include "module/ShuttleVessel.h"
#include "staging/StackConstants.h"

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

void ShuttleVessel::RebuildVisuals(StackConfig c) {
    if (c < ConfigPad || c > ConfigShuttle) return;  // no configuration, no visuals of one
    const ConfigurationVisuals& v = CONFIGURATION_VISUALS[c];
    ClearMeshes();
    ClearExhaustRefs();
    ClearAttExhaustRefs();
    BuildVisuals(v.shuttleOfs, v.launchEngines, v.rcs, !satJettisoned);
    if (v.tank) AddTankMesh(v.tankOfs);
    // New booster plumes start at scale 0 and srbExhaust takes their identifiers.
    if (v.boosters) {
        AddBoosterMesh(PAD_SRB1_OFS);
        AddBoosterMesh(PAD_SRB2_OFS);
    }
}

}  // namespace corvanta
