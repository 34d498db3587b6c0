/*
 * Writes the module's state after the host's default lines, under the keys SCENARIO_KEYS reads
 * back; a key renamed on one side alone would no longer restore its value.
 */
#include "commands/NumberText.h"
#include "commands/ScenarioKeys.h"
#include "module/ShuttleVessel.h"
#include "module/Vec.h"

namespace corvanta {

void ShuttleVessel::SaveState(SCNHANDLE scn) {
    SaveDefaultState(scn);
    kapiWriteScenario_int(scn, "CONFIGURATION", config);
    // The time since ignition, not the ignition time: a loaded scenario's clock starts at 0.
    if (config == ConfigBoost) kapiWriteScenario_float(scn, "SRB_IGNITION_TIME", kapiGetSimTime() - srbIgnitionTime);
    // The text lives in a temporary that ends with this statement, so its pointer must not be kept
    // for later.
    kapiWriteScenario_string(scn, "CARGODOOR", FormatMechanism(doorStatus, doorProc).text);
    kapiWriteScenario_string(scn, "GEAR", FormatMechanism(gearStatus, gearProc).text);
    kapiWriteScenario_float(scn, "SAT_OFS_X", satOffset.x);
    kapiWriteScenario_float(scn, "SAT_OFS_Y", satOffset.y);
    kapiWriteScenario_float(scn, "SAT_OFS_Z", satOffset.z);
    for (int j = 0; j < 6; ++j) kapiWriteScenario_float(scn, ARM_ANGLE_KEYS[j], armAngle[j]);
    kapiWriteScenario_int(scn, "SAT_JETTISONED", satJettisoned ? 1 : 0);
    kapiWriteScenario_string(scn, "SAT_NAME", satClass);
    kapiWriteScenario_string(scn, "SAT_MESH", satMesh);
    kapiWriteScenario_int(scn, "SAT_NMESH", satMeshGroups);
    // LoadState adds the offset back: a grapple point at z 5 with offset z 2 is written as 3 and
    // loads as 5.
    kapiWriteScenario_vec(scn, "SAT_GRAPPLE", Sub(grapplePos, satOffset));
    kapiWriteScenario_int(scn, "SAT_GRAPPLED", satGrappled ? 1 : 0);
}

}  // namespace corvanta
