// One launch stack of the Corvanta shuttle, from its creation by kvcInit to
// its removal by kvcExit: the parts that make it up, each with its own state
// and the operations that change it.
#pragma once

#include "commands/Commands.h"
#include "host/KelvaneApi.h"
#include "mechanisms/Arm.h"
#include "mechanisms/Door.h"
#include "mechanisms/Gear.h"
#include "mechanisms/Payload.h"
#include "mechanisms/ShuttleVisual.h"
#include "staging/Staging.h"

#include <cstddef>
#include <new>

namespace corvanta {

class ShuttleVessel : public VESSEL {
public:
    ShuttleVessel(VESSELHANDLE hVessel, int flightModel) : VESSEL(hVessel, flightModel) {}

    // Each part is built with the vessel it acts on and the parts it reads or
    // changes, all declared above it; its operations then read as the rules
    // they carry out.
    ShuttleVisual visual{*this};
    Payload payload;
    Door door{*this, visual};
    Gear gear{*this, visual};
    Arm arm{*this, visual, payload};
    Staging staging{*this, payload, gear, arm};
    Commands commands{*this, staging, door, gear, arm, payload};

    // Made by kvcInit and ended by kvcExit side by side with the others
    // (module/InstanceStore.h); null when there is no memory.
    static void* operator new(std::size_t size, const std::nothrow_t&) noexcept;
    static void operator delete(void* p) noexcept;
    static void operator delete(void* p, const std::nothrow_t&) noexcept { operator delete(p); }

    /// Brings the visual up to date: the arm, then the doors, then the gear,
    /// each only by what changed since it last showed.
    void AnimateMechanisms();
};

}  // namespace corvanta
