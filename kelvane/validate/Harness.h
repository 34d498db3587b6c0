// The host side of a check: vessels of the plug-in's class in the stand-in
// world, driven through the plug-in's callbacks the way a host drives them,
// and the host's own view of what the plug-in left in the world.
#pragma once

#include "host/KeyCodes.h"

#include "kelvane/plugins/PluginLoader.h"
#include "standin/Driver.h"
#include "standin/World.h"

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

namespace kelvane::validate {

using Lines = std::vector<std::string>;

/// A host vessel with its module instance.
struct HostedVessel {
    KvObject* object = nullptr;
    VESSEL* instance = nullptr;
    VISUALHANDLE visual = nullptr;
    const std::string& Name() const { return object->name; }
};

class Harness {
public:
    /// The world starts anew.
    explicit Harness(const Plugin& plugin);
    /// Every instance still alive goes (kvcExit) and the world is emptied.
    ~Harness();
    Harness(const Harness&) = delete;
    Harness& operator=(const Harness&) = delete;

    standin::World& world;
    const Plugin& plugin;

    /// A new host vessel with a fresh instance (kvcInit, kvcSetClassCaps
    /// with the class configuration); null when kvcInit gives none.
    HostedVessel* Add(const std::string& name, const VESSELSTATUS& status = {});
    /// Its visual goes, then the instance (kvcExit); the host vessel stays in the world.
    void Remove(HostedVessel* v);
    const std::vector<std::unique_ptr<HostedVessel>>& Vessels() const { return vessels_; }

    /// kvcLoadState with the block; the host then takes the host lines the module handed on.
    void Load(HostedVessel& v, const Lines& block);
    /// kvcSaveState: every line written, "KEY value".
    Lines Save(HostedVessel& v);
    /// The clock moves by dt, then kvcTimestep for every vessel in creation order.
    void Step(double dt);
    /// kvcTimestep for one vessel at the clock as it stands.
    void StepOne(HostedVessel& v);
    /// kvcAnimate for every vessel whose animation count is above zero.
    void Frame();
    /// A new visual (kvcVisualCreated with the count).
    void ShowVisual(HostedVessel& v, int count = 1);
    /// kvcVisualDestroyed, then the host's visual is gone.
    void HideVisual(HostedVessel& v, int count = 0);
    /// kvcConsumeKey with the key state as it is.
    int Keys(HostedVessel& v, const unsigned char* keystate);
    /// These keys go down afresh, alone; kvcConsumeKey.
    int Press(HostedVessel& v, std::initializer_list<int> codes);

    /// What a host would see as broken since the last look: an animation
    /// count below zero, a vessel of the world gone or renamed. Empty when
    /// all is well.
    std::string LookAtWorld();

private:
    standin::Driver driver_;
    std::vector<std::unique_ptr<HostedVessel>> vessels_;
    std::vector<std::pair<const KvObject*, std::string>> seen_;
};

/// The module's lines of a saved block: the host's own lines removed.
Lines ModuleLines(const Lines& saved);
/// The first line where two blocks differ, as "line N: 'a' against 'b'".
std::string FirstDifference(const Lines& expected, const Lines& actual);

}  // namespace kelvane::validate
