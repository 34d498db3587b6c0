/*
 * Sets the arm step and payload names, which have no in-class initialisers.
 */
#include "module/ShuttleVessel.h"

#include "module/ModuleConstants.h"

#include <cstring>

namespace corvanta {

ShuttleVessel::ShuttleVessel(VESSELHANDLE hVessel, int flightModel)
    : VESSEL(hVessel, flightModel), armStep(10 * RAD) {
    // Bytes past the terminator stay uninitialised.
    std::strcpy(satClass, "sts_sat");
    std::strcpy(satMesh, "sts_sat");
}

}  // namespace corvanta
