/*
 * Builds the text that states a vector line's rule, leaving the range out where the bound only
 * demands finite numbers.
 */
#include "standin/StateBounds.h"

namespace standin {

std::string VectorLineRule(const HostVectorLine& line) {
    std::string rule = std::string("'") + line.key + "' needs three finite numbers";
    if (line.bound != FINITE_ONLY)
        rule += std::string(", each from -") + line.boundText + " to " + line.boundText + " " + line.unit;
    return rule;
}

}  // namespace standin
