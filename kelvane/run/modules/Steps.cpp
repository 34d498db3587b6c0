// Steps 3 and 5 of a frame: kvcTimestep for every plug-in vessel in creation
// order (a vessel created in this step waits for the next frame), and the
// bounds of every body's state after it; then kvcAnimate for every plug-in
// vessel with an animation registered.
#include "kelvane/run/Guards.h"

namespace kelvane {

bool Mission::StepModules(std::string& error) {
    const double t = world_.simt;
    const std::size_t count = modules_.size();
    for (std::size_t i = 0; i < count; ++i) {
        HostVessel& v = *modules_[i];
        CurrentVessel running(current_, &v);
        v.driver->Step(v.instance, t);
    }
    if (!pendingError_.empty()) {
        error = pendingError_;
        return false;
    }
    // A state beyond what a scenario may hold (a module's, or physics overrun) would reach the files.
    return StatesStayInBounds(error);
}

void Mission::Animate() {
    const double t = world_.simt;
    for (std::size_t i = 0; i < modules_.size(); ++i) {
        HostVessel& v = *modules_[i];
        if (v.object->animationCount <= 0) continue;
        CurrentVessel running(current_, &v);
        v.driver->Animate(v.instance, v.object, t);
    }
}

}  // namespace kelvane
