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

// kvcAnimate from the first vessel with an animation registered on; a vessel
// created meanwhile is animated in this frame too, as in the loop's own order.
[[gnu::noinline]] void AnimateFrom(std::size_t first, const std::vector<HostVessel*>& modules, HostVessel*& current,
                                   double t) {
    for (std::size_t i = first; i < modules.size(); ++i) {
        HostVessel& v = *modules[i];
        if (v.object->animationCount <= 0) continue;
        CurrentVessel running(current, &v);
        v.driver->Animate(v.instance, v.object, t);
    }
}

}  // namespace

// Most frames animate nothing: the counts are looked at without a call or a
// saved register, and the first vessel to animate hands over to AnimateFrom.
void Mission::Animate() {
    for (auto v = modules_.begin(); v != modules_.end(); ++v)
        if ((*v)->object->animationCount > 0)
            return AnimateFrom(static_cast<std::size_t>(v - modules_.begin()), modules_, current_, world_.simt);
}

}  // namespace kelvane
