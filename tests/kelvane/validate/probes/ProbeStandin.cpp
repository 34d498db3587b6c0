// The probe that reaches into the stand-in host for its world: it links and
// runs beside the stand-in, and no real host provides the symbol.
#define kvcInit ProbeSoundInit
#include "Probe.cpp"
#undef kvcInit

namespace standin {
class World {
public:
    static World& Get();
};
}  // namespace standin

KVC_EXPORT VESSEL* kvcInit(VESSELHANDLE hVessel, int flightModel) {
    (void)&standin::World::Get();
    return ProbeSoundInit(hVessel, flightModel);
}
