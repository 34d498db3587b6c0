// Steps 3 and 5 of a frame: kvcTimestep and kvcAnimate. A vessel whose
// module called the host in them is marked for the look (observe/Observer.h).
#include "kelvane/run/modules/Modules.h"

#include "kelvane/run/Guards.h"

namespace kelvane {

void StepModules(const Modules& modules, const standin::World& world, HostVessel*& current, double t) {
    const standin::CallRecorder& record = world.recorder;
    const std::size_t count = modules.size();  // not those created meanwhile
    for (std::size_t i = 0; i < count; ++i) {
        HostVessel& v = *modules[i];
        CurrentVessel running(current, &v);
        const unsigned long long calls = record.Made();
        v.driver->Step(v.instance, t);
        if (record.Made() != calls) v.askedHost = true;
    }
}

void Animate(const Modules& modules, const standin::World& world, HostVessel*& current, double t, ModulesSeen& seen) {
    if (!seen.animating && world.changes == seen.animationChanges && modules.size() == seen.animationModules) return;
    seen.animationChanges = world.changes;  // before the callbacks: a change they make is looked at in the next frame
    seen.animationModules = modules.size();
    seen.animating = false;
    const standin::CallRecorder& record = world.recorder;
    for (std::size_t i = 0; i < modules.size(); ++i) {
        HostVessel& v = *modules[i];
        if (v.object->animationCount <= 0) continue;
        seen.animating = true;
        CurrentVessel running(current, &v);
        const unsigned long long calls = record.Made();
        v.driver->Animate(v.instance, v.object, t);
        if (record.Made() != calls) v.askedHost = true;
    }
}

}  // namespace kelvane
