// The probe that reaches into the stand-in host for a number's text: it links
// and runs beside the stand-in, and no real host provides the symbol.
#define kvcInit ProbeSoundInit
#include "Probe.cpp"
#undef kvcInit

#include <string>

namespace standin {
std::string FormatDouble(double value);
}  // namespace standin

KVC_EXPORT VESSEL* kvcInit(VESSELHANDLE hVessel, int flightModel) {
    (void)standin::FormatDouble(1.0);
    return ProbeSoundInit(hVessel, flightModel);
}
