/*
 * Writes the vessel's default lines and then the module's own, under the keys that LoadState finds
 * again through SCENARIO_KEYS.
 */
#include "base/Vec.h"
#include "commands/Commands.h"
#include "commands/NumberText.h"
#include "commands/ScenarioKeys.h"

namespace corvanta {

void Commands::SaveState(SCNHANDLE scn) const {
    vessel_.SaveDefaultState(scn);
    kapiWriteScenario_int(scn, "CONFIGURATION", staging_.config);
    // The time since ignition, not the ignition time: a loaded scenario's clock starts at 0.
    if (staging_.config == ConfigBoost)
        kapiWriteScenario_float(scn, "SRB_IGNITION_TIME", kapiGetSimTime() - staging_.srbIgnitionTime);
    // Four decimals are kept, so a door at 0.33337 is saved as 0.3334 and resumes from there.
    kapiWriteScenario_string(scn, "CARGODOOR", FormatMechanism(door_.status, door_.proc).text);
    kapiWriteScenario_string(scn, "GEAR", FormatMechanism(gear_.status, gear_.proc).text);
    kapiWriteScenario_float(scn, "SAT_OFS_X", payload_.offset.x);
    kapiWriteScenario_float(scn, "SAT_OFS_Y", payload_.offset.y);
    kapiWriteScenario_float(scn, "SAT_OFS_Z", payload_.offset.z);
    for (int j = 0; j < ARM_JOINT_COUNT; ++j) kapiWriteScenario_float(scn, ARM_ANGLE_KEYS[j], arm_.angle[j]);
    kapiWriteScenario_int(scn, "SAT_JETTISONED", payload_.jettisoned ? 1 : 0);
    kapiWriteScenario_string(scn, "SAT_NAME", payload_.className);
    kapiWriteScenario_string(scn, "SAT_MESH", payload_.mesh);
    kapiWriteScenario_int(scn, "SAT_NMESH", payload_.meshGroups);
    // Saved relative to the offset, because LoadState adds the offset back: with offset.z 2 and
    // grapplePos.z 5 it writes 3, and loading gives 3 + 2 = 5.
    kapiWriteScenario_vec(scn, "SAT_GRAPPLE", Sub(payload_.grapplePos, payload_.offset));
    kapiWriteScenario_int(scn, "SAT_GRAPPLED", payload_.grappled ? 1 : 0);
}

}  // namespace corvanta
