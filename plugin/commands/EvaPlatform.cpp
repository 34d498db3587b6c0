#include "module/ShuttleVessel.h"
#include "staging/StackConstants.h"

#include <iterator>

namespace corvanta {

namespace {

/// What each configuration's set-up builds after clearing the host's lists.
struct StackVisuals {
    VECTOR3 shuttleOfs;
    bool launchEngines;
    bool rcs;
    bool tank;
    VECTOR3 tankOfs;
    bool boosters;  ///< at PAD_SRB1_OFS, then PAD_SRB2_OFS
};

/// By StackConfig value: pad, boost, tank, shuttle alone.
constexpr StackVisuals STACK_VISUALS[] = {
    {PAD_SHUTTLE_OFS, true, false, true, PAD_TANK_OFS, true},
    {PAD_SHUTTLE_OFS, true, false, true, PAD_TANK_OFS, true},
    {TANKCFG_SHUTTLE_OFS, true, false, true, TANKCFG_TANK_OFS, false},
    {SHUTTLE_OFS, false, true, false, {0, 0, 0}, false},
};
static_assert(std::size(STACK_VISUALS) == ConfigShuttle + 1);

}  // namespace

void ShuttleVessel::ToggleEvaPlatform() {
    double sum = 0;  // the stowed arm: the angles added in index order give exactly 0
    for (double a : armAngle) sum += a;
    if (sum != 0) return;
    evaPlatform = !evaPlatform;

    // The platform is added to or dropped from the current configuration's own
    // visuals, so the stack keeps its tank, boosters and their plumes. An unknown
    // configuration holds no configuration's visuals, and none are built for it.
    if (config < ConfigPad || config > ConfigShuttle) return;
    const StackVisuals& v = STACK_VISUALS[config];
    ClearMeshes();
    ClearExhaustRefs();
    ClearAttExhaustRefs();
    BuildVisuals(v.shuttleOfs, v.launchEngines, v.rcs, !satJettisoned);
    if (v.tank) AddTankMesh(v.tankOfs);
    // New booster plumes start at scale 0 and srbExhaust takes their identifiers;
    // while the boosters burn, the next burn step sizes them again.
    if (v.boosters) {
        AddBoosterMesh(PAD_SRB1_OFS);
        AddBoosterMesh(PAD_SRB2_OFS);
    }
}

}  // namespace corvanta
