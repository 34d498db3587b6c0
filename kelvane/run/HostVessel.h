// The host's side of one vessel of a mission: the world's record of it, the
// body the physics moves, and the plug-in that drives it.
#pragma once

#include "kelvane/physics/Body.h"
#include "kelvane/plugins/PluginLoader.h"
#include "kelvane/timeline/ModuleWatch.h"
#include "standin/Driver.h"
#include "standin/SideBySide.h"

#include <memory>
#include <string>
#include <vector>

namespace kelvane {

// Aligned to lines, so that the object and the body's first fields, which a
// coasting step reads (physics/Body.h), share one, and the module's step
// reads one more; a mission's vessels lie side by side in the order they came.
struct alignas(64) HostVessel : standin::SideBySide<HostVessel> {
    KvObject* object = nullptr;
    Body body;
    const standin::Driver* driver = nullptr;  ///< drives the instance, with the plug-in
    VESSEL* instance = nullptr;
    bool askedHost = false;  ///< its module called the host in a step since the look last read its lines
    unsigned visualMeshRevision = 0;
    const Plugin* plugin = nullptr;
    VESSELHANDLE creator = nullptr;  ///< the vessel whose step created it

    // What the observer last saw of it (observe/Observer.h).
    ModuleWatch watch;
    unsigned seenRevision = 0;
    bool touched = false;    ///< created something or took keys in this frame
    bool fresh = false;      ///< created in this frame (or while loading), not looked at yet
    KvScenario seen;         ///< the module's lines the observer last looked at, saved over at each look
    int lastAnimations = 0;  ///< and the animation count then

    const std::string& Name() const { return object->name; }
};

/// A mission's vessels, in the order the world has them.
using VesselList = std::vector<std::unique_ptr<HostVessel>>;

/// The host's side of a vessel of the world; null for a handle it has none for.
inline HostVessel* HostOf(VESSELHANDLE h) {
    const KvObject* o = standin::World::Get().Find(h);
    return o ? static_cast<HostVessel*>(o->hostData) : nullptr;
}

}  // namespace kelvane
