/*
 * Gives each test the one shared World, wiped and set to keep its calls, and afterwards exits the
 * test's shuttles and wipes the world again.
 */
#include "support/StandinFixture.h"

#include "standin/LinkedModule.h"

StandinFixture::StandinFixture()
    : world(standin::World::Get()), driver(world, standin::LinkedCallbacks(), "Corvanta") {
    world.Reset();
    world.recorder.Keep(true);
}

StandinFixture::~StandinFixture() {
    // Exit must come before Reset, because it needs each shuttle's handle and the visual still
    // registered in the world.
    for (auto* s : shuttles) driver.Exit(s, world.FindVisual(s->GetHandle()->visual));
    world.Reset();
}

corvanta::ShuttleVessel& StandinFixture::NewShuttle(const std::string& name, const VESSELSTATUS& status) {
    VESSELHANDLE h = world.AddVessel(name, "Corvanta", status);
    auto* s = static_cast<corvanta::ShuttleVessel*>(driver.Create(h));
    shuttles.push_back(s);
    // Drops the calls of the creation, so the record starts with the test's own.
    ClearCalls();
    return *s;
}

std::vector<std::string> StandinFixture::Ops() const {
    std::vector<std::string> ops;
    for (const auto& c : Calls()) ops.emplace_back(c.op);
    return ops;
}

std::vector<standin::Call> StandinFixture::CallsOf(const std::string& op) const {
    std::vector<standin::Call> out;
    for (const auto& c : Calls())
        if (op == c.op) out.push_back(c);
    return out;
}

std::string StandinFixture::RecordText() const {
    std::string s;
    for (const auto& c : Calls()) s += standin::Describe(c) + "\n";
    return s;
}
