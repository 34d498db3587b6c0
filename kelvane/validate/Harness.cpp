#include "kelvane/validate/Harness.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace kelvane::validate {

Harness::Harness(const Plugin& p) : world(standin::World::Get()), plugin(p), driver_(world, p, p.path) {
    world.Reset();
}

// Vessels leave in reverse order of creation, and before the reset, because Exit still needs their
// instances.
Harness::~Harness() {
    while (!vessels_.empty()) Remove(vessels_.back().get());
    world.Reset();
}

HostedVessel* Harness::Add(const std::string& name, const VESSELSTATUS& status) {
    VESSELHANDLE h = world.AddVessel(name, plugin.className, status);
    VESSEL* instance = driver_.Create(h);
    // A failed creation leaves nothing in vessels_, so no Exit will follow for it.
    if (!instance) return nullptr;
    auto v = std::make_unique<HostedVessel>();
    v->object = h;
    v->instance = instance;
    vessels_.push_back(std::move(v));
    // The vector holds owning pointers, so this address stays valid when later vessels make it
    // grow.
    return vessels_.back().get();
}

// A pointer that is not hosted here is ignored. Afterwards v is dangling, as the erase destroys
// the HostedVessel.
void Harness::Remove(HostedVessel* v) {
    auto it = std::find_if(vessels_.begin(), vessels_.end(), [&](const auto& p) { return p.get() == v; });
    if (it == vessels_.end()) return;
    driver_.Exit(v->instance, v->visual);
    vessels_.erase(it);
}

void Harness::Load(HostedVessel& v, const Lines& block) {
    KvScenario scn(block);
    driver_.Load(v.instance, v.object, scn);
}

Lines Harness::Save(HostedVessel& v) {
    KvScenario scn;
    driver_.Save(v.instance, scn);
    return scn.out;
}

void Harness::Step(double dt) {
    // The clock moves before the vessels are called, so they see the end of the step: from 10 with
    // a dt of 0.5 they are given 10.5.
    world.simdt = dt;
    world.simt += dt;
    for (std::size_t i = 0; i < vessels_.size(); ++i) StepOne(*vessels_[i]);
}

void Harness::StepOne(HostedVessel& v) { driver_.Step(v.instance, world.simt); }

void Harness::Frame() {
    for (std::size_t i = 0; i < vessels_.size(); ++i) driver_.Animate(vessels_[i]->instance, vessels_[i]->object, world.simt);
}

void Harness::ShowVisual(HostedVessel& v, int count) { v.visual = driver_.ShowVisual(v.instance, v.object, count); }

void Harness::HideVisual(HostedVessel& v, int count) {
    driver_.DropVisual(v.instance, v.visual, count);
    // Remove hands this pointer to Exit, which must not be given a visual already dropped.
    v.visual = nullptr;
}

int Harness::Keys(HostedVessel& v, const unsigned char* keystate) {
    return driver_.Key(v.instance, reinterpret_cast<const char*>(keystate));
}

int Harness::Press(HostedVessel& v, std::initializer_list<int> codes) { return driver_.Press(v.instance, codes); }

std::string Harness::LookAtWorld() {
    const auto& all = world.Vessels();
    for (const auto& v : all)
        if (v->animationCount < 0)
            return "the animation count of " + v->name + " is " + std::to_string(v->animationCount);
    // Vessels seen on earlier calls must still be there, in the same order and under the same
    // names. New ones may only follow them; they are recorded below for the next call.
    for (std::size_t i = 0; i < seen_.size(); ++i) {
        if (i >= all.size() || all[i].get() != seen_[i].first)
            return "the vessel " + seen_[i].second + " is gone from the world";
        if (all[i]->name != seen_[i].second)
            return "the vessel " + seen_[i].second + " is now named '" + all[i]->name + "'";
    }
    for (std::size_t i = seen_.size(); i < all.size(); ++i) seen_.emplace_back(all[i].get(), all[i]->name);
    return {};
}

Lines ModuleLines(const Lines& saved) {
    static const std::array<std::string, 7> HOST_KEYS = {"STATUS", "POS",        "VEL",     "ORIENT",
                                                         "ANGVEL", "PROPELLANT", "THROTTLE"};
    Lines out;
    for (const std::string& line : saved) {
        // The whole first word is compared, without regard to case: "pos 1 2" is dropped but
        // "POSITION 1 2" is kept.
        std::string key = line.substr(0, line.find(' '));
        for (char& c : key) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        if (std::find(HOST_KEYS.begin(), HOST_KEYS.end(), key) == HOST_KEYS.end()) out.push_back(line);
    }
    return out;
}

std::string FirstDifference(const Lines& expected, const Lines& actual) {
    auto show = [](const Lines& l, std::size_t i) {
        if (i >= l.size()) return std::string("no line");
        const std::string& s = l[i];
        return "'" + (s.size() > 80 ? s.substr(0, 80) + "..." : s) + "'";
    };
    for (std::size_t i = 0; i < std::max(expected.size(), actual.size()); ++i)
        if (i >= expected.size() || i >= actual.size() || expected[i] != actual[i])
            return "line " + std::to_string(i + 1) + ": " + show(expected, i) + " became " + show(actual, i);
    return "no difference";
}

}  // namespace kelvane::validate
