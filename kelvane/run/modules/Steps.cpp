// Steps 3 and 5 of a frame: kvcTimestep and kvcAnimate.
#include "kelvane/run/modules/Modules.h"

#include "kelvane/run/Guards.h"

namespace kelvane {

void StepModules(const Modules& modules, HostVessel*& current, double t) {
    const std::size_t count = modules.size();  // not those created meanwhile
    for (std::size_t i = 0; i < count; ++i) {
        HostVessel& v = *modules[i];
        CurrentVessel running(current, &v);
        v.driver->Step(v.instance, t);
    }
}

void Animate(const Modules& modules, HostVessel*& current, double t) {
    for (std::size_t i = 0; i < modules.size(); ++i) {
        HostVessel& v = *modules[i];
        if (v.object->animationCount <= 0) continue;
        CurrentVessel running(current, &v);
        v.driver->Animate(v.instance, v.object, t);
    }
}

}  // namespace kelvane
