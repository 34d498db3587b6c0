#include "standin/Driver.h"

#include "host/KeyCodes.h"

#include <algorithm>
#include <array>

namespace standin {

void ApplyHostLines(KvObject& o, unsigned seen, const VESSELSTATUS& status) {
    if (seen & LINE_STATUS) o.status.flags = (o.status.flags & ~1u) | (status.flags & 1u);
    if (seen & LINE_POS) o.status.pos = status.pos;
    if (seen & LINE_VEL) o.status.vel = status.vel;
    if (seen & LINE_ORIENT) o.status.orient = status.orient;
    if (seen & LINE_ANGVEL) o.status.angvel = status.angvel;
    if (seen & LINE_PROPELLANT) {
        const double level = std::clamp(status.propellant, 0.0, 1.0);
        o.status.propellant = level;
        if (o.maxFuelMass > 0) o.fuelMass = level * o.maxFuelMass;
    }
    if (seen & LINE_THROTTLE) {
        o.engineLevel[ENGINE_MAIN] = std::clamp(status.main_level, 0.0, 1.0);
        o.status.main_level = o.engineLevel[ENGINE_MAIN];
    }
}

Driver::Driver(World& world, const Callbacks& module, std::string classConfig)
    : world_(world), module_(module), classConfig_(std::move(classConfig)) {}

VESSEL* Driver::Create(VESSELHANDLE h) const {
    VESSEL* instance = module_.init(h, world_.flightModel);
    if (!instance) return nullptr;
    KvScenario classConfig;
    classConfig.file = classConfig_;
    module_.setClassCaps(instance, classConfig.Handle());
    return instance;
}

void Driver::Load(VESSEL* instance, VESSELHANDLE h, KvScenario& block) const {
    KvObject* o = world_.Find(h);
    if (o) o->Angles();
    VESSELSTATUS status = o ? o->status : VESSELSTATUS{};
    const std::optional<double> time = world_.recorder.Time();
    world_.loading = &block;
    world_.recorder.SetTime(std::nullopt);
    module_.loadState(instance, block.Handle(), &status);
    world_.loading = nullptr;
    world_.recorder.SetTime(time);
    if (o && block.error.empty()) ApplyHostLines(*o, block.seen, status);
}

VISUALHANDLE Driver::ShowVisual(VESSEL* instance, VESSELHANDLE h, int count) const {
    VISUALHANDLE vis = world_.CreateVisual(h);
    module_.visualCreated(instance, vis, count);
    return vis;
}

void Driver::DropVisual(VESSEL* instance, VISUALHANDLE vis, int count) const {
    if (!vis) return;
    module_.visualDestroyed(instance, vis, count);
    world_.DestroyVisual(vis);
}

int Driver::Key(VESSEL* instance, const char* keystate) const { return module_.consumeKey(instance, keystate); }

int Driver::Press(VESSEL* instance, std::span<const int> down, std::span<const int> fresh) const {
    for (int c : fresh) world_.PressKey(c);
    std::array<char, kelvane::keys::KEY_STATE_SIZE> state{};
    for (int c : down) state[static_cast<std::size_t>(c & 0xFF)] = static_cast<char>(kelvane::keys::KEY_DOWN);
    return Key(instance, state.data());
}

void Driver::Exit(VESSEL* instance, VISUALHANDLE visual) const {
    DropVisual(instance, visual);
    module_.exit(instance);
}

}  // namespace standin
