/*
 * Draws instances from one shared store and runs the mechanisms' display sections in turn.
 */
#include "module/ShuttleVessel.h"

#include "module/InstanceStore.h"

namespace corvanta {

namespace {
InstanceStore<sizeof(ShuttleVessel), alignof(ShuttleVessel)> instances;
}

void* ShuttleVessel::operator new(std::size_t size, const std::nothrow_t&) noexcept {
    // Places fit this class alone; a larger derived class gets null, so nothing is constructed.
    return size == sizeof(ShuttleVessel) ? instances.Take() : nullptr;
}

void ShuttleVessel::operator delete(void* p) noexcept { instances.Give(p); }

void ShuttleVessel::AnimateMechanisms() {
    arm.ShowArmMotion();
    door.ShowDoors();
    gear.ShowGear();
}

}  // namespace corvanta
