/*
 * Runs a module's callbacks with the world's own bookkeeping around them, and notes each call in
 * the call site record. Create gives the instance the other methods take. Load lends the world its
 * block while the module reads it, and the host lines reach the vessel after the callback has
 * returned. The methods are const, yet they change the world and the record through references.
 */
#include "standin/Driver.h"

#include "host/KeyCodes.h"

#include <algorithm>
#include <array>
#include <exception>
#include <string_view>

namespace standin {

void ApplyHostLines(KvObject& o, unsigned seen, const VESSELSTATUS& status) {
    // Bit 0 alone comes from the module's status; with flags 6 and a status of 1 the vessel ends
    // at 7.
    if (seen & LINE_STATUS) o.status.flags = (o.status.flags & ~1u) | (status.flags & 1u);
    if (seen & LINE_POS) o.status.pos = status.pos;
    if (seen & LINE_VEL) o.status.vel = status.vel;
    if (seen & LINE_ORIENT) o.status.orient = status.orient;
    if (seen & LINE_ANGVEL) o.status.angvel = status.angvel;
    if (seen & LINE_PROPELLANT) {
        const double level = std::clamp(status.propellant, 0.0, 1.0);
        o.status.propellant = level;
        // A level of 0.5 with a capacity of 800 gives a fuel mass of 400; without a capacity the
        // level alone is kept.
        if (o.maxFuelMass > 0) o.fuelMass = level * o.maxFuelMass;
    }
    if (seen & LINE_THROTTLE) {
        o.engineLevel[ENGINE_MAIN] = std::clamp(status.main_level, 0.0, 1.0);
        o.status.main_level = o.engineLevel[ENGINE_MAIN];
    }
}

namespace {

std::string_view FileName(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return std::string_view(path).substr(slash == std::string::npos ? 0 : slash + 1);
}

}  // namespace

// The note of a call the host makes seldom (a vessel made, loaded, shown,
// removed). After it, a call it came inside (a vessel created in a step)
// comes back; else the vessel stays, as its last call's. An exception on its
// way out leaves the note for whoever reports it.
class Driver::NotedAfresh {
public:
    NotedAfresh(const Driver& d, Callback c, const void* vessel)
        : now_(d.site_.now), was_(now_), exceptions_(std::uncaught_exceptions()) {
        now_.callback = c;
        now_.simt = d.world_.simt;
        now_.vessel = vessel;
        now_.module = &d;
    }
    ~NotedAfresh() {
        // Comparing with the count at construction, not with zero, still tells a normal return
        // from a throw when the call itself is made during an unwinding.
        if (std::uncaught_exceptions() != exceptions_) return;
        if (was_.callback != Callback::None) now_ = was_;
        else now_.callback = Callback::None;
    }
    NotedAfresh(const NotedAfresh&) = delete;
    NotedAfresh& operator=(const NotedAfresh&) = delete;

private:
    CallSite::Call& now_;
    CallSite::Call was_;
    int exceptions_;
};

Driver::Driver(World& world, const Callbacks& module, std::string classConfig)
    : world_(world), module_(module), classConfig_(std::move(classConfig)), site_(CurrentCallSite()) {
    // Reads the member, as the parameter has been moved from by now.
    site_.NameModule(this, FileName(classConfig_));
}

VESSEL* Driver::Create(VESSELHANDLE h) const {
    // The vessel's name, for its handle and for the instance that stands for it in the calls after.
    const KvObject* o = world_.Find(h);
    const std::string_view name = o ? std::string_view(o->name) : std::string_view();
    // Named before kvcInit runs, so that a crash inside it can already be put to a vessel.
    site_.NameVessel(h, name);
    VESSEL* instance = nullptr;
    {
        // The block ends this note before the next one begins; else the SetClassCaps note would
        // bring Init back as the call it interrupted.
        const NotedAfresh noted(*this, Callback::Init, h);
        instance = module_.init(h, world_.flightModel);
    }
    if (!instance) return nullptr;
    site_.NameVessel(instance, name);
    KvScenario classConfig;
    classConfig.file = classConfig_;
    const NotedAfresh noted(*this, Callback::SetClassCaps, instance);
    module_.setClassCaps(instance, classConfig.Handle());
    return instance;
}

void Driver::Load(VESSEL* instance, VESSELHANDLE h, KvScenario& block) const {
    KvObject* o = world_.Find(h);
    // Starts from the vessel's present state, so the module sees current values in the fields that
    // no line sets.
    VESSELSTATUS status = o ? o->Status() : VESSELSTATUS{};
    const std::optional<double> time = world_.recorder.Time();
    // ParseScenarioLine finds the block through this pointer, to mark the lines it took and to
    // leave its problem there.
    world_.loading = &block;
    world_.recorder.SetTime(std::nullopt);
    {
        const NotedAfresh noted(*this, Callback::LoadState, instance);
        module_.loadState(instance, block.Handle(), &status);
    }
    world_.loading = nullptr;
    world_.recorder.SetTime(time);
    if (o && block.error.empty()) ApplyHostLines(*o, block.seen, status);
}

VISUALHANDLE Driver::ShowVisual(VESSEL* instance, VESSELHANDLE h, int count) const {
    VISUALHANDLE vis = world_.CreateVisual(h);
    const NotedAfresh noted(*this, Callback::VisualCreated, instance);
    module_.visualCreated(instance, vis, count);
    return vis;
}

void Driver::DropVisual(VESSEL* instance, VISUALHANDLE vis, int count) const {
    if (!vis) return;
    {
        const NotedAfresh noted(*this, Callback::VisualDestroyed, instance);
        module_.visualDestroyed(instance, vis, count);
    }
    // Comes after the callback, so the handle still stands for a visual while the module lets go
    // of it.
    world_.DestroyVisual(vis);
}

int Driver::Key(VESSEL* instance, const char* keystate) const {
    const Noted noted(*this, Callback::ConsumeKey, instance, world_.simt);
    return module_.consumeKey(instance, keystate);
}

int Driver::Press(VESSEL* instance, std::span<const int> down, std::span<const int> fresh) const {
    for (int c : fresh) world_.PressKey(c);
    std::array<char, kelvane::keys::KEY_STATE_SIZE> state{};
    // The mask keeps any code inside the 256-byte state: 0x11C lands on 0x1C.
    for (int c : down) state[static_cast<std::size_t>(c & 0xFF)] = static_cast<char>(kelvane::keys::KEY_DOWN);
    return Key(instance, state.data());
}

void Driver::Exit(VESSEL* instance, VISUALHANDLE visual) const {
    // Has to come first, as kvcVisualDestroyed is passed the instance that kvcExit ends.
    DropVisual(instance, visual);
    const NotedAfresh noted(*this, Callback::Exit, instance);
    module_.exit(instance);
}

}  // namespace standin
