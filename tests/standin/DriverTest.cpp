// The host's half of the protocol: which callback the driver calls, in which
// order, with which arguments, and what the host does around each call. A
// probe module logs every callback it receives.
#include "support/StandinFixture.h"

#include "host/KeyCodes.h"
#include "standin/Driver.h"

#include <functional>
#include <string>
#include <vector>

namespace {

struct Probe {
    std::vector<std::string> log;
    std::string classConfig;
    std::vector<std::string> lines;  ///< handed on to ParseScenarioLine
    std::string keys;                ///< the codes down at the last kvcConsumeKey, as "0x.." words
    std::function<void(VESSELHANDLE)> onInit;  ///< runs inside kvcInit
} probe;
VESSEL* const INSTANCE = reinterpret_cast<VESSEL*>(&probe);  // the probe's one instance; never dereferenced

VESSEL* Init(VESSELHANDLE h, int fm) {
    probe.log.push_back("init " + std::string(h->name) + " " + std::to_string(fm));
    if (probe.onInit) probe.onInit(h);
    return INSTANCE;
}
void Exit(VESSEL*) { probe.log.push_back("exit"); }
void ClassCaps(VESSEL*, SCNHANDLE cfg) {
    probe.log.push_back("classcaps");
    probe.classConfig = cfg ? cfg->file : "(null)";
}
// Reads the block as a module does; its own line sets the capacity, every
// other line goes to the host; it also scribbles on the status it was given.
void Load(VESSEL*, SCNHANDLE scn, VESSELSTATUS* status) {
    probe.log.push_back("load");
    VESSEL v(standin::World::Get().FindByName("Kite"), 1);
    char* line = nullptr;
    while (kapiReadScenario_nextline(scn, line)) {
        if (std::string(line) == "CAPACITY") {
            v.SetMaxFuelMass(1000);
            continue;
        }
        v.ParseScenarioLine(line, status);
    }
    status->vel = {9, 9, 9};
    status->angvel = {9, 9, 9};
}
void Save(VESSEL*, SCNHANDLE scn) {
    probe.log.push_back("save");
    kapiWriteScenario_int(scn, "PROBE", 1);
}
void Step(VESSEL*, double t) { probe.log.push_back("step " + standin::FormatDouble(t)); }
void Animate(VESSEL*, double t) { probe.log.push_back("animate " + standin::FormatDouble(t)); }
void Created(VESSEL*, VISUALHANDLE vis, int count) {
    probe.log.push_back("visual " + std::to_string(vis->id) + " created " + std::to_string(count));
}
void Destroyed(VESSEL*, VISUALHANDLE vis, int count) {
    probe.log.push_back("visual " + std::to_string(vis->id) + " destroyed " + std::to_string(count));
}
int Key(VESSEL*, const char* state) {
    probe.keys.clear();
    for (int c = 0; c < 256; ++c)
        if (static_cast<unsigned char>(state[c]) & 0x80) probe.keys += (probe.keys.empty() ? "" : " ") + std::to_string(c);
    probe.log.push_back("key");
    return kapiAcceptDelayedKey(kelvane::keys::KEY_J, 1000) ? 1 : 0;
}

const standin::Callbacks PROBE = {&Init, &Exit, &ClassCaps, &Load, &Save, &Step, &Animate, &Created, &Destroyed, &Key};

class Driver : public StandinFixture {
protected:
    Driver() : probed(world, PROBE, "probe.cfg") { probe = Probe{}; }
    standin::Driver probed;
};

TEST_F(Driver, CreationIsInitThenClassCapsWithTheClassConfiguration) {
    world.flightModel = 0;
    VESSELHANDLE h = world.AddVessel("Kite", "Probe");
    EXPECT_EQ(probed.Create(h), INSTANCE);
    EXPECT_EQ(probe.log, (std::vector<std::string>{"init Kite 0", "classcaps"}));
    EXPECT_EQ(probe.classConfig, "probe.cfg");
}

// Only the host lines the module handed on apply, after the module's load:
// the propellant level counts against the capacity the load gave, and what
// the module wrote into the status on its own is not taken.
TEST_F(Driver, ALoadAppliesOnlyTheHostLinesHandedOn) {
    VESSELSTATUS before{};
    before.vel = {1, 2, 3};
    before.pos = {4, 5, 6};
    VESSELHANDLE h = world.AddVessel("Kite", "Probe", before);
    world.recorder.SetTime(12.5);
    KvScenario block({"CAPACITY", "POS 7 8 9", "PROPELLANT 0.25", "STATUS Landed"}, "probe.scn");
    probed.Load(INSTANCE, h, block);
    EXPECT_EQ(block.error, "");
    const KvObject& o = *h;
    EXPECT_EQ(o.status.pos.x, 7);
    EXPECT_EQ(o.status.pos.z, 9);
    EXPECT_EQ(o.status.vel.x, 1);  // no VEL line
    EXPECT_EQ(o.status.angvel.x, 0);
    EXPECT_EQ(o.fuelMass, 250);
    EXPECT_EQ(o.status.flags & 1u, 1u);
    // The calls of the load are stamped "loading"; the clock's stamp comes back after.
    for (const standin::Call& c : Calls()) EXPECT_FALSE(c.t.has_value()) << standin::Describe(c);
    EXPECT_EQ(world.recorder.Time(), 12.5);

    KvScenario bad({"POS 1 2"}, "probe.scn");
    probed.Load(INSTANCE, h, bad);
    EXPECT_EQ(bad.error, "probe.scn:1: 'POS' needs three numbers");
    EXPECT_EQ(o.status.pos.x, 7);
}

TEST_F(Driver, VisualsFramesKeysAndRemovalInTheirOrder) {
    VESSELHANDLE h = world.AddVessel("Kite", "Probe");
    VESSEL* v = probed.Create(h);
    probe.log.clear();

    VISUALHANDLE vis = probed.ShowVisual(v, h);
    EXPECT_EQ(h->visual, vis);
    probed.Animate(v, h, 1.5);  // no animation registered: no call
    h->animationCount = 1;
    probed.Animate(v, h, 2.5);
    probed.Step(v, 3.5);

    // A fresh press is taken at once by the delayed-key rule; a held one waits.
    using namespace kelvane::keys;
    const int chord[] = {KEY_LSHIFT, KEY_J};
    const int fresh[] = {KEY_J};
    EXPECT_EQ(probed.Press(v, chord, fresh), 1);
    EXPECT_EQ(probe.keys, "36 42");  // J 0x24 and left Shift 0x2A
    EXPECT_EQ(probed.Press(v, chord, {}), 0);
    KvScenario out;
    probed.Save(v, out);
    EXPECT_EQ(out.out, std::vector<std::string>{"PROBE 1"});

    probed.Exit(v, h->visual);
    EXPECT_EQ(world.FindVisual(vis), nullptr);
    EXPECT_EQ(probe.log, (std::vector<std::string>{"visual 1 created 1", "animate 2.5", "step 3.5", "key", "key",
                                                   "save", "visual 1 destroyed 0", "exit"}));
}

// Where the host is, for a process that outlives a crash to read: the
// callback running and its vessel, noted before the call; a creation inside
// another's call (a vessel made in a step) gives the outer call back after it.
TEST_F(Driver, TheCallSiteNamesTheCallRunningAndGivesTheInterruptedOneBack) {
    const standin::CallSite& site = standin::CurrentCallSite();
    VESSELHANDLE kite = world.AddVessel("Kite", "Probe"), wren = world.AddVessel("Wren", "Probe");
    world.simt = 4.5;
    std::vector<std::string> seen;
    auto look = [&] {
        seen.push_back(std::string(standin::CallbackName(site.now.callback)) + " " + site.VesselName() + " " +
                       site.ModuleFile() + " " + standin::FormatDouble(site.now.simt));
    };
    probe.onInit = [&](VESSELHANDLE h) {
        look();
        if (h == kite) {
            probed.Create(wren);
            look();
        }
    };
    probed.Create(kite);
    look();
    EXPECT_EQ(seen, (std::vector<std::string>{"kvcInit Kite probe.cfg 4.5", "kvcInit Wren probe.cfg 4.5",
                                              "kvcInit Kite probe.cfg 4.5", " Kite probe.cfg 4.5"}));
}

}  // namespace
