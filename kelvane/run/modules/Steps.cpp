// Steps 3 and 5 of a frame: kvcTimestep for every plug-in vessel in creation
// order (a vessel created in this step waits for the next frame), and the
// bounds of every body's state after it; then kvcAnimate for every plug-in
// vessel with an animation registered.
#include "kelvane/run/Guards.h"

namespace kelvane {

namespace {

// The run's last words, copied out of the every-step code.
[[gnu::noinline]] bool Failed(const std::string& why, std::string& error) {
    error = why;
    return false;
}

}  // namespace

bool Mission::StepModules(std::string& error) {
    const std::size_t count = modules_.size();
    for (std::size_t i = 0; i < count; ++i) {
        HostVessel& v = *modules_[i];
        CurrentVessel running(current_, &v);
        v.driver->Step(v.instance, world_.simt);  // read again, not kept across the calls: fewer registers to save
    }
    if (!pendingError_.empty()) [[unlikely]] return Failed(pendingError_, error);
    // A state beyond what a scenario may hold (a module's, or physics overrun) would reach the files.
    return StatesStayInBounds(error);
}

namespace {

// kvcAnimate for every plug-in vessel with an animation registered; a vessel
// created meanwhile is animated in this frame too, as in the loop's own order.
[[gnu::noinline]] void AnimateAll(const std::vector<HostVessel*>& modules, HostVessel*& current, double t) {
    for (std::size_t i = 0; i < modules.size(); ++i) {
        HostVessel& v = *modules[i];
        if (v.object->animationCount <= 0) continue;
        CurrentVessel running(current, &v);
        v.driver->Animate(v.instance, v.object, t);
    }
}

}  // namespace

// Most frames animate nothing: the world's count of vessels with an animation
// registered says so without a look at each vessel, a call or a saved register.
void Mission::Animate() {
    if (world_.animating > 0) AnimateAll(modules_, current_, world_.simt);
}

}  // namespace kelvane
