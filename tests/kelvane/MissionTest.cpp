// Missions flown end to end: the launch milestones and the orbit it ends on,
// a save in mid-boost that flies on, determinism, and failures that leave no
// file behind.
#include "HostRun.h"

#include "kelvane/physics/Planet.h"
#include "staging/StackConstants.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <sstream>
#include <sys/wait.h>

namespace {

using Mission = HostRun;

constexpr double DT = 0.01;

// The pad stack's and the tank configuration's main engines (N) and their ISP (m/s).
constexpr double PAD_MAIN_THRUST = 5005956, TANK_MAIN_THRUST = 6274122, ISP = 5000;

TEST_F(Mission, LaunchReachesEveryMilestone) {
    const RunResult r = Run(Options(Sample("launch.scn"), Sample("launch.events")));
    ASSERT_TRUE(r.ok) << r.error;
    SCOPED_TRACE(r.timeline);

    // The script throttles to 1 at 5 s: that step ignites.
    const auto ignition = r.TimeOf("Kite", "configuration 0 -> 1");
    ASSERT_TRUE(ignition);
    EXPECT_DOUBLE_EQ(*ignition, 5.0);
    const auto liftOff = r.TimeOf("Kite", "lifts off");
    ASSERT_TRUE(liftOff);
    EXPECT_GT(*liftOff, *ignition);

    // The boosters leave at the first step more than 127 s after ignition.
    const auto srb1 = r.TimeOf("Kite-SRB1", "created by Kite");
    const auto srb2 = r.TimeOf("Kite-SRB2", "created by Kite");
    ASSERT_TRUE(srb1 && srb2);
    EXPECT_EQ(*srb1, *srb2);
    EXPECT_GT(*srb1 - *ignition, 127);
    EXPECT_LE(*srb1 - DT - *ignition, 127 + 1e-9);
    EXPECT_EQ(r.TimeOf("Kite", "configuration 1 -> 2"), srb1);

    // The ascent guidance cuts the main engines; the script's J takes the tank
    // a few seconds later; the circularisation burn comes at the next apoapsis.
    const auto cutOff = r.TimeOf("Kite", "main engine cut-off, orbit ");
    const auto tank = r.TimeOf("Kite-Tank", "created by Kite");
    ASSERT_TRUE(cutOff && tank);
    EXPECT_GT(*tank, *cutOff);
    EXPECT_LT(*tank - *cutOff, 10);
    EXPECT_EQ(r.TimeOf("Kite", "configuration 2 -> 3"), tank);
    const auto burn = r.TimeOf("Kite", "circularisation burn starts");
    const auto burnt = r.TimeOf("Kite", "circularisation burn ends, orbit ");
    ASSERT_TRUE(burn && burnt);
    EXPECT_LT(*tank, *burn);
    EXPECT_LT(*burn, *burnt);

    // The doors take 62.5 s.
    const auto opening = r.TimeOf("Kite", "payload bay doors opening");
    const auto open = r.TimeOf("Kite", "payload bay doors open", true);
    ASSERT_TRUE(opening && open);
    EXPECT_NEAR(*open - *opening, 62.5, 2 * DT);
    EXPECT_TRUE(r.TimeOf("Kite", "arm motion ends: SH_P 0.0 -> 10.0 deg"));
    EXPECT_TRUE(r.TimeOf("Kite", "payload grappled"));

    // The payload is released and placed beside the shuttle, the EVA crew member follows.
    const auto released = r.TimeOf("Kite", "payload released");
    ASSERT_TRUE(released);
    EXPECT_EQ(r.TimeOf("Kite-Sat", "created by Kite, class sts_sat"), released);
    const std::string placed = r.LineOf("Kite-Sat", "placed ");
    ASSERT_FALSE(placed.empty());
    EXPECT_LT(std::stod(placed.substr(placed.find("placed ") + 7)), 20.0) << placed;
    EXPECT_TRUE(r.TimeOf("Kite-MMU", "created by Kite, class Velmora_MMU"));
    EXPECT_TRUE(r.TimeOf("Kite-MMU", "takes the focus from Kite"));
    EXPECT_TRUE(r.TimeOf("Kite-MMU", "placed "));

    // The shuttle flies on: it never comes down, and ends well above the air.
    EXPECT_TRUE(r.LineOf("Kite", "lands").empty());
    const std::string summary = r.lines.back();
    const double km = std::stod(summary.substr(summary.find("Kite at ") + 8));
    EXPECT_GT(km, 150) << summary;
}

// A repeat is a held key's: the delayed-key rule counts its interval (1 s for
// the doors) from the last accepted press, where a key event is a fresh press,
// accepted at once.
TEST_F(Mission, ARepeatWaitsForTheDelayedKeyIntervalAKeyDoesNot) {
    const std::string events =
        Write("repeat.events", "1 key K\n1.5 repeat K\n2.01 repeat K\n4 key K\n4.5 key K\n");
    const RunResult r = Run(Options(Sample("orbit.scn"), events));
    ASSERT_TRUE(r.ok) << r.error;
    struct Expected {
        const char* time;
        bool taken;
    };
    for (const Expected& e : {Expected{"1.000", true}, Expected{"1.500", false}, Expected{"2.010", true},
                              Expected{"4.000", true}, Expected{"4.500", true}}) {
        const bool found = r.timeline.find(std::string(e.time) + "  Kite: key K taken") != std::string::npos;
        EXPECT_EQ(found, e.taken) << e.time << "\n" << r.timeline;
    }
    EXPECT_NE(r.timeline.find("2.010  Kite: key K taken (held)"), std::string::npos) << r.timeline;
    EXPECT_EQ(r.TimeOf("Kite", "payload bay doors opening"), 2.01);
}

// A held key is told once, when it is let go, or when the run ends while it
// is held: how long and what it moved, with no line for each repeat or motion.
TEST_F(Mission, AHeldKeyIsOneLineForTheHold) {
    const std::string events = Write("hold.events", "1 key 0\n2 key 0\n3 hold 4 1\n");  // steps of 0.1 deg
    for (const double until : {5.0, 3.5}) {
        auto o = Options(Sample("orbit.scn"), events);
        o.until = until;
        const RunResult r = Run(o);
        ASSERT_TRUE(r.ok) << r.error;
        SCOPED_TRACE(r.timeline);
        EXPECT_EQ(r.TimeOf("Kite", "key 4 taken", true), 3.0);
        const std::string held =
            until == 5 ? "key 4 held 1 s: WR_P 0.0 -> " : "key 4 held 0.5 s until the run ended: WR_P 0.0 -> ";
        EXPECT_EQ(std::count_if(r.lines.begin(), r.lines.end(),
                                [&](const std::string& l) { return l.find(held) != std::string::npos; }),
                  1);
        EXPECT_EQ(r.timeline.find("(held)"), std::string::npos);
        EXPECT_EQ(r.timeline.find("arm motion"), std::string::npos);
        // Told before the closing orbits.
        EXPECT_LT(r.timeline.find(held), r.timeline.find("Kite: orbit 300.0 x 300.0 km"));
    }
}

// Without a J the tank leaves when it runs dry: its propellant burnt at
// maxThrust / ISP, by the pad's engines up to the booster separation, then by the tank's.
TEST_F(Mission, TheTankLeavesWhenItRunsDry) {
    auto o = Options(Sample("launch.scn"), Write("dry.events", "5 throttle 1\n"));
    o.until = 620;
    const RunResult r = Run(o);
    ASSERT_TRUE(r.ok) << r.error;
    const auto ignition = r.TimeOf("Kite", "configuration 0 -> 1");
    const auto srb1 = r.TimeOf("Kite-SRB1", "created by Kite");
    const auto tank = r.TimeOf("Kite-Tank", "created by Kite");
    ASSERT_TRUE(ignition && srb1 && tank) << r.timeline;
    const double padBurn = (*srb1 - *ignition + DT) * PAD_MAIN_THRUST / ISP;
    const double dry = *srb1 + (corvanta::TANK_PROPELLANT_MASS - padBurn) / (TANK_MAIN_THRUST / ISP);
    EXPECT_NEAR(*tank, dry, 2 * DT);
    EXPECT_EQ(r.TimeOf("Kite", "configuration 2 -> 3"), tank);
}

// The orbit of a vessel block of a saved scenario, from its POS and VEL lines
// and the planet's radius and GM, by the two-body formulas.
struct Apsides {
    double periapsisKm, apoapsisKm;
    bool landed;
};

Apsides ApsidesOf(const std::string& scenario, const std::string& vessel) {
    std::istringstream in(scenario);
    std::string line;
    bool inside = false, landed = false;
    double p[3] = {}, v[3] = {};
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string key;
        words >> key;
        if (key == "VESSEL") {
            std::string name;
            words >> name;
            inside = name == vessel;
        }
        if (!inside) continue;
        if (key == "STATUS") landed = line.find("Landed") != std::string::npos;
        if (key == "POS") words >> p[0] >> p[1] >> p[2];
        if (key == "VEL") words >> v[0] >> v[1] >> v[2];
        if (key == "END") break;
    }
    constexpr double GM = 3.986004418e14, R = 6371000;
    const double r = std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]);
    const double h[3] = {p[1] * v[2] - p[2] * v[1], p[2] * v[0] - p[0] * v[2], p[0] * v[1] - p[1] * v[0]};
    const double hh = h[0] * h[0] + h[1] * h[1] + h[2] * h[2];
    const double a = 1 / (2 / r - (v[0] * v[0] + v[1] * v[1] + v[2] * v[2]) / GM);  // vis-viva
    const double e = std::sqrt(std::max(0.0, 1 - hh / (GM * a)));
    return {(a * (1 - e) - R) / 1000, (a * (1 + e) - R) / 1000, landed};
}

// The launch mission ends on its documented orbit: 250 km circular within
// 5 km, the tank falling back (periapsis below 60 km), the boosters down.
TEST_F(Mission, LaunchEndsOnACircularOrbitWithTheTankFallingAndTheBoostersDown) {
    auto o = Options(Sample("launch.scn"), Sample("launch.events"));
    o.savePath = PathOf("end.scn");
    const RunResult r = Run(o);
    ASSERT_TRUE(r.ok) << r.error;
    const std::string saved = Read(o.savePath);
    const Apsides kite = ApsidesOf(saved, "Kite"), tank = ApsidesOf(saved, "Kite-Tank");
    EXPECT_NEAR(kite.periapsisKm, 250, 5);
    EXPECT_NEAR(kite.apoapsisKm, 250, 5);
    EXPECT_FALSE(kite.landed);
    EXPECT_LT(tank.periapsisKm, 60);
    EXPECT_TRUE(ApsidesOf(saved, "Kite-SRB1").landed);
    EXPECT_TRUE(ApsidesOf(saved, "Kite-SRB2").landed);
    // The timeline and the summary say the same of the shuttle.
    char orbit[64];
    std::snprintf(orbit, sizeof orbit, "orbit %.1f x %.1f km, inclination 90.0 deg", kite.periapsisKm, kite.apoapsisKm);
    EXPECT_NE(r.lines.back().find(std::string("Kite at ")), std::string::npos) << r.lines.back();
    EXPECT_NE(r.lines.back().find(orbit), std::string::npos) << r.lines.back();
}

TEST_F(Mission, IgnitionWaitsForAThrottleAbove095) {
    const std::string events = Write("throttle.events", "1 throttle 0.95\n3 throttle 0.96\n");
    auto o = Options(Sample("launch.scn"), events);
    o.until = 4;
    const RunResult r = Run(o);
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.TimeOf("Kite", "configuration 0 -> 1"), 3.0) << r.timeline;
}

// Saved in the middle of the boost, the mission goes on from the saved file:
// the boosters leave at the same time since ignition.
TEST_F(Mission, SavedInMidBoostTheBoostersSeparateAtTheSameTimeSinceIgnition) {
    const std::string save = PathOf("mid.scn");
    auto first = Options(Sample("launch.scn"), Write("save.events", "5 throttle 1\n60.5 save " + save + "\n"));
    first.until = 140;
    const RunResult a = Run(first);
    ASSERT_TRUE(a.ok) << a.error;
    const double sinceIgnition = *a.TimeOf("Kite-SRB1", "created") - *a.TimeOf("Kite", "configuration 0 -> 1");

    const std::string text = Read(save);
    const std::size_t at = text.find("SRB_IGNITION_TIME ");
    ASSERT_NE(at, std::string::npos) << text;
    const double elapsed = std::stod(text.substr(at + 18));
    EXPECT_NEAR(elapsed, 60.5 - DT - 5, 1e-9);

    auto second = Options(save);
    second.until = 80;
    const RunResult b = Run(second);
    ASSERT_TRUE(b.ok) << b.error;
    const auto srb = b.TimeOf("Kite-SRB1", "created");
    ASSERT_TRUE(srb) << b.timeline;
    EXPECT_NEAR(*srb + elapsed, sinceIgnition, 1e-9);
    EXPECT_TRUE(b.LineOf("Kite", "lands").empty());
}

TEST_F(Mission, TwoRunsWriteTheSameFilesByteForByte) {
    std::string outputs[2][4];
    for (int i = 0; i < 2; ++i) {
        const std::string n = std::to_string(i);
        auto o = Options(Sample("launch.scn"), Sample("launch.events"));
        o.until = 140;
        o.tracePath = PathOf("trace" + n);
        o.telemetryPath = PathOf("telemetry" + n);
        o.savePath = PathOf("save" + n);
        const RunResult r = Run(o);
        ASSERT_TRUE(r.ok) << r.error;
        outputs[i][0] = r.timeline;
        outputs[i][1] = Read(o.tracePath);
        outputs[i][2] = Read(o.telemetryPath);
        // The save's own name is in its trace lines; its text is what must agree.
        outputs[i][3] = Read(o.savePath);
    }
    EXPECT_EQ(outputs[0][0], outputs[1][0]);
    EXPECT_GT(outputs[0][1].size(), 1000u);
    std::string t0 = outputs[0][1], t1 = outputs[1][1];
    for (std::string* t : {&t0, &t1})
        for (std::size_t p; (p = t->find(PathOf("save"))) != std::string::npos;) t->erase(p, PathOf("save").size() + 1);
    EXPECT_TRUE(t0 == t1);
    EXPECT_EQ(outputs[0][2], outputs[1][2]);
    EXPECT_EQ(outputs[0][3], outputs[1][3]);
}

TEST_F(Mission, APluginThatDoesNotLoadOrLacksACallbackIsAnError) {
    Write("libBroken.so", "not a library");
    const std::string broken = Write("broken.scn", "VESSEL B Broken\nEND\n");
    auto o = Options(broken);
    o.moduleFolders = {dir.string(), CORVANTA_MODULES_DIR};
    RunResult r = Run(o);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.error.rfind(broken + ":1: " + PathOf("libBroken.so") + ": the plug-in of class 'Broken' does not load (", 0),
              0u)
        << r.error;

    const std::string partial = Write("partial.scn", "STEP 0.01\nVESSEL P Partial\nEND\n");
    o = Options(partial);
    o.moduleFolders = {CORVANTA_PARTIAL_DIR};
    r = Run(o);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.error, partial + ":2: " + std::string(CORVANTA_PARTIAL_DIR) +
                           "/libPartial.so: the plug-in of class 'Partial' lacks the callbacks 'kvcExit', "
                           "'kvcSetClassCaps', 'kvcLoadState', 'kvcSaveState', 'kvcTimestep', 'kvcAnimate', "
                           "'kvcVisualCreated', 'kvcVisualDestroyed', 'kvcConsumeKey'");
}

// Vessels of one class share one plug-in, with an instance each; classes
// without a plug-in are the host's bodies.
TEST_F(Mission, VesselsOfOneClassShareThePlugInWithAnInstanceEach) {
    const std::string two = Write("two.scn",
                                  "VESSEL A Corvanta\n  STATUS Flying\n  POS 0 0 7000000\n  CONFIGURATION 3\nEND\n"
                                  "VESSEL B Corvanta\n  STATUS Flying\n  POS 0 100 7000000\n  CONFIGURATION 3\nEND\n"
                                  "VESSEL C Nobody_Knows\n  STATUS Flying\n  POS 0 200 7000000\nEND\n");
    kelvane::ScenarioFile file;
    std::string error;
    ASSERT_TRUE(kelvane::ReadScenarioFile(two, file, error)) << error;
    kelvane::Mission m({CORVANTA_MODULES_DIR}, nullptr);
    ASSERT_TRUE(m.Load(file, std::nullopt, error)) << error;
    const auto& v = m.Vessels();
    ASSERT_EQ(v.size(), 3u);
    EXPECT_EQ(v[0]->plugin, v[1]->plugin);
    EXPECT_NE(v[0]->instance, v[1]->instance);
    EXPECT_EQ(v[0]->object->emptyMass, corvanta::SHUTTLE_EMPTY_MASS);
    EXPECT_EQ(v[2]->plugin, nullptr);
    EXPECT_EQ(v[2]->object->emptyMass, 1000);
    EXPECT_EQ(v[0]->object->visual != nullptr, true);  // the focus, the first plug-in vessel
    EXPECT_EQ(v[1]->object->visual, nullptr);
    ASSERT_TRUE(m.RunUntil(1, nullptr, error)) << error;
    EXPECT_LT(v[2]->object->status.pos.z, 7000000);  // falls
}

// A state beyond what a scenario may hold (a module's DefSetState, physics
// overrun) stops the run at that step, before any file could hold it.
TEST_F(Mission, AStateBeyondWhatAScenarioMayHoldStopsTheRun) {
    const std::string one = Write("one.scn", "VESSEL Sat sts_sat\n  STATUS Flying\n  POS 0 0 7000000\nEND\n");
    kelvane::ScenarioFile file;
    std::string error;
    ASSERT_TRUE(kelvane::ReadScenarioFile(one, file, error)) << error;
    kelvane::Mission m({CORVANTA_MODULES_DIR}, nullptr);
    ASSERT_TRUE(m.Load(file, 0.5, error)) << error;
    ASSERT_TRUE(m.RunUntil(1, nullptr, error)) << error;
    m.Vessels()[0]->object->status.angvel.y = std::numeric_limits<double>::quiet_NaN();
    EXPECT_FALSE(m.RunUntil(2, nullptr, error));
    EXPECT_EQ(error, "at 1.500 s the state of 'Sat' left what a scenario may hold ('ANGVEL' needs three finite "
                     "numbers, each from -1e3 to 1e3 rad/s); the run stops before a file holds it");
    // A body 10,000 km short of 1e12 m at 1e8 m/s: the next step of 0.5 s takes it past.
    m.Vessels()[0]->object->status.angvel.y = 0;
    m.Vessels()[0]->object->status.pos = {0, 0, 1e12 - 1e7};
    m.Vessels()[0]->object->status.vel = {0, 0, 1e8};
    EXPECT_FALSE(m.RunUntil(3, nullptr, error));
    EXPECT_EQ(error, "at 2.000 s the state of 'Sat' left what a scenario may hold ('POS' needs three finite "
                     "numbers, each from -1e12 to 1e12 m); the run stops before a file holds it");
}

// A body whose step cannot have taken its state out of the bounds (coasting
// on its arc, at rest on the ground) is still judged after something else
// set its state: a whole state taken between two frames, as a module's key
// press or animation takes one, with numbers no save could write.
TEST_F(Mission, AStateTakenBetweenFramesIsJudgedOnACoastingOrRestingBody) {
    const double inf = std::numeric_limits<double>::infinity();
    const struct {
        const char* what;
        const char* lines;
        VECTOR3 VESSELSTATUS::*vector;
        double value;
        const char* rule;
    } cases[] = {
        {"coasting, its angles", "  STATUS Flying\n  POS 0 0 6671000\n  VEL 0 -7729.9 0\n", &VESSELSTATUS::orient, inf,
         "'ORIENT' needs three finite numbers"},
        {"at rest, its turn", "  STATUS Landed\n  POS 0 0 6371003\n", &VESSELSTATUS::angvel, 2e3,
         "'ANGVEL' needs three finite numbers, each from -1e3 to 1e3 rad/s"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        kelvane::ScenarioFile file;
        std::string error;
        ASSERT_TRUE(kelvane::ReadScenarioFile(Write("one.scn", std::string("VESSEL Sat sts_sat\n") + c.lines + "END\n"),
                                              file, error))
            << error;
        kelvane::Mission m({CORVANTA_MODULES_DIR}, nullptr);
        ASSERT_TRUE(m.Load(file, 0.5, error)) << error;
        ASSERT_TRUE(m.RunUntil(2, nullptr, error)) << error;
        VESSEL sat(m.Vessels()[0]->object, 1);
        VESSELSTATUS s{};
        sat.GetStatus(s);
        (s.*c.vector).y = c.value;
        sat.DefSetState(&s);
        EXPECT_FALSE(m.RunUntil(3, nullptr, error));
        EXPECT_EQ(error, "at 2.500 s the state of 'Sat' left what a scenario may hold (" + std::string(c.rule) +
                             "); the run stops before a file holds it");
    }
}

// A turned body's angles are judged as a save would make them from its
// rotation, in the step that turned it. This body turns so slowly that the
// square of its rate underflows: its axis, and so its rotation, is NaN after
// the first step, while its position and velocity are still finite.
TEST_F(Mission, ARotationWhoseAnglesASaveCouldNotWriteStopsTheRun) {
    auto o = Options(Write("spin.scn", "VESSEL Sat sts_sat\n  STATUS Flying\n  POS 0 0 7000000\n  ANGVEL 1e-300 0 0\nEND\n"));
    o.until = 0.01;
    o.savePath = PathOf("end.scn");
    const RunResult r = Run(o);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.error, "at 0.010 s the state of 'Sat' left what a scenario may hold ('ORIENT' needs three finite "
                       "numbers); the run stops before a file holds it");
    EXPECT_EQ(Entries(), std::vector<std::string>{"spin.scn"});
}

// A body spinning at the bound is within it, and the bodies after it are still looked at.
TEST_F(Mission, ABodyAtABoundStaysAndTheNextOneIsLookedAt) {
    kelvane::ScenarioFile file;
    std::string error;
    const std::string two = Write("two.scn", "VESSEL Sat sts_sat\n  STATUS Flying\n  POS 0 0 7000000\nEND\n"
                                             "VESSEL Probe sts_sat\n  STATUS Flying\n  POS 0 0 8000000\nEND\n");
    ASSERT_TRUE(kelvane::ReadScenarioFile(two, file, error)) << error;
    kelvane::Mission m({CORVANTA_MODULES_DIR}, nullptr);
    ASSERT_TRUE(m.Load(file, 0.5, error)) << error;
    m.Vessels()[0]->object->status.angvel = {1e3, -1e3, 1e3};
    ASSERT_TRUE(m.RunUntil(1, nullptr, error)) << error;
    m.Vessels()[1]->object->status.vel.x = -3.5e8;  // the step moves it 175,000 km, well within 1e12 m
    EXPECT_FALSE(m.RunUntil(2, nullptr, error));
    EXPECT_EQ(error, "at 1.500 s the state of 'Probe' left what a scenario may hold ('VEL' needs three finite "
                     "numbers, each from -3e8 to 3e8 m/s); the run stops before a file holds it");
}

// A shuttle in orbit whose module asks the host nothing in its steps costs no
// host call at all: the once-a-second look does not read its lines again.
// Its doors, closing from half open, are read every second until they close.
TEST_F(Mission, TheLookReadsOnlyVesselsWhoseModulesAskedTheHost) {
    const std::string idle = Write("idle.scn", "VESSEL Kite Corvanta\n  STATUS Flying\n  POS 0 0 6671000\n"
                                               "  VEL 0 -7729.9 0\n  CONFIGURATION 3\n  CARGODOOR 1 1.0000\nEND\n");
    {
        kelvane::ScenarioFile file;
        std::string error;
        ASSERT_TRUE(kelvane::ReadScenarioFile(idle, file, error)) << error;
        kelvane::Mission m({CORVANTA_MODULES_DIR}, nullptr);
        ASSERT_TRUE(m.Load(file, 1.0, error)) << error;
        ASSERT_TRUE(m.RunUntil(2, nullptr, error)) << error;
        const unsigned long long calls = standin::World::Get().recorder.Made();
        ASSERT_TRUE(m.RunUntil(60, nullptr, error)) << error;
        EXPECT_EQ(standin::World::Get().recorder.Made(), calls);
    }  // the world is the next run's

    auto o = Options(Write("closing.scn", "VESSEL Kite Corvanta\n  STATUS Flying\n  POS 0 0 6671000\n"
                                          "  VEL 0 -7729.9 0\n  CONFIGURATION 3\n  CARGODOOR 2 0.5000\nEND\n"));
    o.step = 1;
    o.until = 40;
    const RunResult r = Run(o);
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.TimeOf("Kite", "payload bay doors closed"), 33.0) << r.timeline;
}

// A run that fails leaves none of its output files behind, not even a temporary one.
TEST_F(Mission, AFailedRunLeavesNoOutputFile) {
    auto o = Options(Sample("orbit.scn"), Write("fail.events", "1 key K\n3 focus Nobody\n"));
    o.tracePath = PathOf("trace.jsonl");
    o.savePath = PathOf("end.scn");
    o.telemetryPath = PathOf("telemetry.csv");
    o.plotPath = PathOf("plot.png");
    EXPECT_FALSE(Run(o).ok);
    EXPECT_EQ(Entries(), std::vector<std::string>{"fail.events"});
}

struct Program {
    int status;
    std::string out, err;
};

Program RunProgram(const HostRun& t, const std::string& args, const std::string& outDir) {
    const std::string out = outDir + "/stdout", err = outDir + "/stderr";
    const int status = std::system((std::string(KELVANE_PROGRAM) + " " + args + " >" + out + " 2>" + err).c_str());
    (void)t;
    Program p{WEXITSTATUS(status), {}, {}};
    std::ifstream o(out), e(err);
    std::ostringstream so, se;
    so << o.rdbuf();
    se << e.rdbuf();
    p.out = so.str();
    p.err = se.str();
    return p;
}

// The program: a bad command line is one line on stderr and a non-zero exit.
TEST_F(Mission, ProgramRefusesABadCommandLineInOneLine) {
    const std::string scenario = Sample("orbit.scn");
    for (const std::string& args : {"run " + scenario + " --bogus", "fly " + scenario, "run " + PathOf("none.scn"),
                                   "run " + scenario + " --until -3"}) {
        const Program p = RunProgram(*this, args, dir.string());
        EXPECT_NE(p.status, 0) << args;
        EXPECT_EQ(std::count(p.err.begin(), p.err.end(), '\n'), 1) << args << ": " << p.err;
        EXPECT_EQ(p.err.rfind("kelvane: ", 0), 0u) << p.err;
    }
    const Program help = RunProgram(*this, "run --help", dir.string());
    EXPECT_EQ(help.status, 0);
    for (const char* option : {"--events", "--until", "--step", "--modules", "--save", "--trace", "--telemetry", "--plot"})
        EXPECT_NE(help.out.find(option), std::string::npos) << option;

    const Program ok = RunProgram(*this, "run " + scenario + " --until 1 --modules " + CORVANTA_MODULES_DIR, dir.string());
    EXPECT_EQ(ok.status, 0) << ok.err;
    EXPECT_NE(ok.out.find("kelvane: 1.000 s flown in 100 steps"), std::string::npos) << ok.out;
}

// Two shuttles in orbit, side by side; A has the focus.
constexpr const char* TWO_SHUTTLES =
    "FOCUS A\n"
    "VESSEL A Corvanta\n  STATUS Flying\n  POS 0 0 6671000\n  CONFIGURATION 3\n  CARGODOOR 1 1.0000\nEND\n"
    "VESSEL B Corvanta\n  STATUS Flying\n  POS 0 100 6671000\n  CONFIGURATION 3\n  CARGODOOR 1 1.0000\nEND\n";

std::size_t IndexOf(const RunResult& r, const std::string& vessel, const std::string& text) {
    const std::string line = r.LineOf(vessel, text);
    for (std::size_t i = 0; i < r.lines.size(); ++i)
        if (r.lines[i] == line) return i;
    return r.lines.size();
}

// Events of one time apply and print in the script's order: the focus moves
// before the key that follows it goes to the new focus.
TEST_F(Mission, EventsOfOneTimePrintInTheScriptsOrder) {
    auto o = Options(Write("two.scn", TWO_SHUTTLES), Write("order.events", "2 focus B\n2 key K\n3 key K\n3 focus A\n"));
    o.until = 4;
    const RunResult r = Run(o);
    ASSERT_TRUE(r.ok) << r.error;
    SCOPED_TRACE(r.timeline);
    EXPECT_LT(IndexOf(r, "B", "takes the focus from A"), IndexOf(r, "B", "key K taken"));
    EXPECT_LT(IndexOf(r, "B", "payload bay doors closing"), IndexOf(r, "A", "takes the focus from B"));
    EXPECT_EQ(r.TimeOf("A", "takes the focus from B"), 3.0);
    EXPECT_EQ(std::count_if(r.lines.begin(), r.lines.end(),
                            [](const std::string& l) { return l.find("takes the focus") != std::string::npos; }),
              2);
}

// The summary names the focus vessel and, when there are others, every plug-in vessel.
TEST_F(Mission, TheSummaryNamesTheFocusAndEveryPlugInVessel) {
    auto o = Options(Write("two.scn", TWO_SHUTTLES), Write("focus.events", "1 focus B\n"));
    o.until = 2;
    RunResult r = Run(o);
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_NE(r.lines.back().find("; B (focus) at 300.0 km, "), std::string::npos) << r.lines.back();
    EXPECT_NE(r.lines.back().find("; A at 300.0 km, "), std::string::npos) << r.lines.back();

    o = Options(Sample("orbit.scn"));
    o.until = 1;
    r = Run(o);
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_NE(r.lines.back().find(", 1 vessel; Kite at 300.0 km, 7729.9 m/s, orbit 300.0 x 300.0 km, inclination 90.0 deg; "),
              std::string::npos)
        << r.lines.back();
    EXPECT_EQ(r.lines.back().find("(focus)"), std::string::npos) << r.lines.back();

    // One of each reads as one.
    o.until = DT;
    r = Run(o);
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.lines.back().rfind("kelvane: 0.010 s flown in 1 step of 0.01 s, 1 vessel; Kite at ", 0), 0u)
        << r.lines.back();
}

// The stow's last step over a single-precision residue reads as the joint settling, not as a move of 0.0000005 deg.
TEST_F(Mission, TheStowReadsAsTheJointsSettle) {
    const RunResult r = Run(Options(Sample("orbit.scn"), Sample("orbit.events")));
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.timeline.find("0000"), std::string::npos) << r.timeline;
    EXPECT_TRUE(r.TimeOf("Kite", "arm motion ends: EL_P -10.0 -> 0.0 deg", true)) << r.timeline;
    EXPECT_TRUE(r.TimeOf("Kite", "arm motion ends: EL_P settles at 0.0 deg", true)) << r.timeline;
}

// A name with control bytes cannot clear the screen or split a line: the timeline escapes them.
TEST_F(Mission, TheTimelineEscapesControlBytes) {
    auto o = Options(Write("odd.scn", "VESSEL Ki\x1b[2J\x07te Corvanta\n  STATUS Flying\n  POS 0 0 6671000\n"
                                      "  CONFIGURATION 3\nEND\n"));
    o.until = 1;
    const RunResult r = Run(o);
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_NE(r.timeline.find("     0.000  Ki\\x1b[2J\\x07te: loaded, class Corvanta"), std::string::npos) << r.timeline;
    for (unsigned char c : r.timeline) EXPECT_TRUE(c >= 0x20 || c == '\n') << int{c};
}

// A live host warping through a coast flies frames of many steps: the clock
// and the modules' step (simdt) move on by all of them at once (the doors,
// closing at 0.016 a second from K, reach 0 within the frame), the shuttle
// lands where the steps one by one take it, and the summary says so.
TEST_F(Mission, AFrameOfManyStepsCoastsWhereTheStepsOneByOneGo) {
    kelvane::ScenarioFile file;
    kelvane::EventScript script;
    std::string error;
    ASSERT_TRUE(kelvane::ReadScenarioFile(Sample("orbit.scn"), file, error)) << error;
    ASSERT_TRUE(kelvane::ParseEvents("0.01 key K\n", "k.events", script, error)) << error;
    VECTOR3 apart[2];
    for (int k = 0; k < 2; ++k) {
        kelvane::Mission m({CORVANTA_MODULES_DIR}, nullptr);
        ASSERT_TRUE(m.Load(file, std::nullopt, error)) << error;
        m.SetEvents(script);
        ASSERT_TRUE(m.Frame(error)) << error;
        ASSERT_EQ(m.WarpHeld(), "");
        ASSERT_TRUE(k == 0 ? m.Frame(error, 100000) : m.RunUntil(1000.01, nullptr, error)) << error;
        EXPECT_EQ(m.Frames(), 100001);
        EXPECT_DOUBLE_EQ(m.Time(), 1000.01);
        const std::string saved = m.SaveText("k.scn");
        const std::size_t door = saved.find("  CARGODOOR ");
        ASSERT_NE(door, std::string::npos);
        EXPECT_EQ(saved.substr(door + 13, 8), " 0.0000\n") << saved.substr(door, 22);  // closed, or reaching it
        apart[k] = m.Vessels()[0]->object->status.pos;
        EXPECT_EQ(m.Summary().find(" (100000 of them in 1 frame while every body coasted), ") != std::string::npos, k == 0)
            << m.Summary();
        ASSERT_TRUE(m.Close(error)) << error;
    }
    const double dx = apart[0].x - apart[1].x, dy = apart[0].y - apart[1].y, dz = apart[0].z - apart[1].z;
    EXPECT_LT(std::sqrt(dx * dx + dy * dy + dz * dz), 1e-3);
}

// What holds a live host's warp to steps of the scenario's length is named:
// the first body that neither coasts nor rests on the ground, or a key a
// "hold" keeps down.
TEST_F(Mission, WhatHoldsTheWarpToSingleStepsIsNamed) {
    const struct {
        const char* scenario;
        const char* events;
        void (*change)(kelvane::Mission&);
        const char* held;
    } cases[] = {
        {"orbit.scn", "", [](kelvane::Mission&) {}, ""},
        {"orbit.scn", "", [](kelvane::Mission& m) { m.Vessels()[0]->object->thrustMod = 10; }, "Kite thrusts"},
        {"launch.scn", "", [](kelvane::Mission&) {}, ""},
        {"launch.scn", "",
         [](kelvane::Mission& m) { m.Vessels()[0]->object->engineLevel[ENGINE_MAIN] = 0.1; },
         "Kite thrusts"},
        {"low.scn", "", [](kelvane::Mission&) {}, "Probe is in the air"},
        {"orbit.scn", "0.01 hold 1 2\n", [](kelvane::Mission&) {}, "a key is held"},
    };
    Write("low.scn", "VESSEL Probe sts_sat\n  STATUS Flying\n  POS 0 0 6521000\n  VEL 0 -7818 0\nEND\n");
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.scenario) + " " + c.events);
        kelvane::ScenarioFile file;
        kelvane::EventScript script;
        std::string error;
        const std::string scenario = std::string(c.scenario) == "low.scn" ? PathOf("low.scn") : Sample(c.scenario);
        ASSERT_TRUE(kelvane::ReadScenarioFile(scenario, file, error)) << error;
        ASSERT_TRUE(kelvane::ParseEvents(c.events, "held.events", script, error)) << error;
        kelvane::Mission m({CORVANTA_MODULES_DIR}, nullptr);
        ASSERT_TRUE(m.Load(file, std::nullopt, error)) << error;
        m.SetEvents(std::move(script));
        ASSERT_TRUE(m.Frame(error)) << error;
        c.change(m);
        EXPECT_EQ(m.WarpHeld(), c.held);
        ASSERT_TRUE(m.Close(error)) << error;
    }
}

}  // namespace
