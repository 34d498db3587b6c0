// The host's half of the plug-in protocol, over the stand-in world: which
// callback the host calls at each point of a vessel's life, with which
// arguments, and what the host does around it. The headless host's mission,
// the validator's harness, the test fixture and the fuzzers' host all drive a
// module through this one class.
//
//   vessel creation  kvcInit(vessel, flight model), then kvcSetClassCaps with
//                    the class configuration (a block named for it; the host
//                    has no lines for it)
//   scenario load    kvcLoadState over the vessel's block, with the host's
//                    record of the vessel; the host lines the module handed
//                    on through VESSEL::ParseScenarioLine then apply, and
//                    only those
//   scenario save    kvcSaveState into the block being written
//   simulation step  kvcTimestep(simt)
//   frame            kvcAnimate(simt) while the animation count is above 0
//   visual           kvcVisualCreated(vis, count) once the host made it;
//                    kvcVisualDestroyed(vis, 0) before the host drops it
//   keyboard         kvcConsumeKey with the 256-byte key state
//   vessel removal   its visual goes first, then kvcExit
//
// Before each call the driver notes the callback, the vessel and the clock
// in the call site record (CallSite.h); the call it interrupted comes back
// after it.
#pragma once

#include "host/ModuleCallbacks.h"
#include "standin/CallSite.h"
#include "standin/World.h"

#include <initializer_list>
#include <span>
#include <string>

namespace standin {

/// The ten callbacks of a plug-in, as the host resolved them.
struct Callbacks {
    decltype(&kvcInit) init = nullptr;
    decltype(&kvcExit) exit = nullptr;
    decltype(&kvcSetClassCaps) setClassCaps = nullptr;
    decltype(&kvcLoadState) loadState = nullptr;
    decltype(&kvcSaveState) saveState = nullptr;
    decltype(&kvcTimestep) timestep = nullptr;
    decltype(&kvcAnimate) animate = nullptr;
    decltype(&kvcVisualCreated) visualCreated = nullptr;
    decltype(&kvcVisualDestroyed) visualDestroyed = nullptr;
    decltype(&kvcConsumeKey) consumeKey = nullptr;
};

/// The host lines a block gave (`seen`, bits of HostLine, with the values
/// ParseScenarioLine left in `status`) applied to the vessel: the propellant
/// level counts against the capacity the vessel has by then.
void ApplyHostLines(KvObject& vessel, unsigned seen, const VESSELSTATUS& status);

class Driver {
public:
    /// `classConfig` names the class configuration kvcSetClassCaps receives
    /// (the hosts name it for the plug-in's file, which the call site names).
    /// The calls are noted into the call site record current now.
    Driver(World& world, const Callbacks& module, std::string classConfig);

    const Callbacks& Module() const { return module_; }

    /// kvcInit with the world's flight model, then kvcSetClassCaps; null
    /// (and no class caps) when kvcInit gives no instance.
    VESSEL* Create(VESSELHANDLE h) const;
    /// kvcLoadState over `block` (the record says "loading" meanwhile), then
    /// the host lines it handed on apply. A host line that did not parse
    /// leaves its problem in block.error and applies nothing.
    void Load(VESSEL* instance, VESSELHANDLE h, KvScenario& block) const;
    // Save, Step and Animate inline: the host calls them every look, step and
    // frame, and the call goes straight to the module's callback.
    void Save(VESSEL* instance, KvScenario& out) const {
        const Noted noted(*this, Callback::SaveState, instance, world_.simt);
        module_.saveState(instance, out.Handle());
    }
    void Step(VESSEL* instance, double simt) const {
        const Noted noted(*this, Callback::Timestep, instance, simt);
        module_.timestep(instance, simt);
    }
    /// kvcAnimate when the vessel's animation count is above zero.
    void Animate(VESSEL* instance, VESSELHANDLE h, double simt) const {
        if (const KvObject* o = world_.Find(h); o && o->animationCount > 0) {
            const Noted noted(*this, Callback::Animate, instance, simt);
            module_.animate(instance, simt);
        }
    }
    /// A new visual of the vessel, then kvcVisualCreated with the count.
    VISUALHANDLE ShowVisual(VESSEL* instance, VESSELHANDLE h, int count = 1) const;
    /// kvcVisualDestroyed, then the visual is gone; nothing for null.
    void DropVisual(VESSEL* instance, VISUALHANDLE vis, int count = 0) const;
    /// kvcConsumeKey with this key state (KEY_STATE_SIZE bytes).
    int Key(VESSEL* instance, const char* keystate) const;
    /// The `fresh` keys go down afresh (their next delayed key is taken at
    /// once); then kvcConsumeKey with every key of `down` down.
    int Press(VESSEL* instance, std::span<const int> down, std::span<const int> fresh) const;
    int Press(VESSEL* instance, std::initializer_list<int> down) const {
        return Press(instance, std::span<const int>(down.begin(), down.size()),
                     std::span<const int>(down.begin(), down.size()));
    }
    /// The vessel's visual (if any) goes, then kvcExit.
    void Exit(VESSEL* instance, VISUALHANDLE visual = nullptr) const;

private:
    // The note of a call the host makes every step, look or key: a few
    // stores; after it the interrupted callback (none, in a frame) comes back.
    class Noted {
    public:
        Noted(const Driver& d, Callback c, const void* vessel, double simt) : now_(d.site_.now), was_(now_.callback) {
            now_.callback = c;
            now_.simt = simt;
            now_.vessel = vessel;
            now_.module = &d;
        }
        ~Noted() { now_.callback = was_; }
        Noted(const Noted&) = delete;
        Noted& operator=(const Noted&) = delete;

    private:
        CallSite::Call& now_;
        Callback was_;
    };
    class NotedAfresh;

    World& world_;
    Callbacks module_;
    std::string classConfig_;
    CallSite& site_;
};

}  // namespace standin
