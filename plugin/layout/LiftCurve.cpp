// The lift curve: piecewise linear over nine nodes.
#include "layout/LiftCurve.h"

#include "layout/LiftCurveTable.h"

namespace corvanta {

double LiftCoeff(double aoa) {
    // Beyond the end nodes the curve is flat at 0; so is it at infinity, where
    // the segment's sum would be infinity times 0.
    if (aoa < LIFT_AOA[0] || aoa > LIFT_AOA[LIFT_NODES - 1]) return 0;
    // The nodes ascend, so counting the nodes 1..8 below aoa finds the same
    // segment as walking up to the first node not below it, with eight node
    // comparisons at most; a NaN lands on segment 0 as the walk does.
    int i = 0;
    for (int k = 1; k < LIFT_NODES; ++k) i += LIFT_AOA[k] < aoa ? 1 : 0;
    return (aoa - LIFT_AOA[i]) * LIFT_SLOPE[i] + LIFT_CL[i];
}

}  // namespace corvanta
