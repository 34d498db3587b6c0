// Hand-edited or damaged module lines: whatever a block holds, the shuttle
// hands the host only finite values, in its set-up, its steps, its frames and
// a new visual, and saves only finite numbers.
#include "ScenarioFixture.h"

#include "host/KeyCodes.h"

#include <array>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <sstream>

namespace {

using corvanta::ShuttleVessel;

constexpr double RAD = 3.14159265359 * (1.0 / 180);
using namespace kelvane::keys;

bool Finite(const VECTOR3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

/// Every number a recorded value carries is finite.
bool Finite(const standin::Value& value) {
    return std::visit(
        [](const auto& v) {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, double>) {
                return std::isfinite(v);
            } else if constexpr (std::is_same_v<T, VECTOR3>) {
                return Finite(v);
            } else if constexpr (std::is_same_v<T, VESSELSTATUS>) {
                return Finite(v.pos) && Finite(v.vel) && Finite(v.angvel) && Finite(v.orient) &&
                       std::isfinite(v.propellant) && std::isfinite(v.main_level) && std::isfinite(v.next_level);
            } else if constexpr (std::is_same_v<T, MESHGROUP_TRANSFORM>) {
                return Finite(v.ref) && Finite(v.axis) && std::isfinite(v.angle);
            } else if constexpr (std::is_same_v<T, std::vector<double>>) {
                for (double d : v)
                    if (!std::isfinite(d)) return false;
                return true;
            } else {
                return true;
            }
        },
        value);
}

/// The numbers of saved module lines that are not finite ("GEAR 3 nan"), one a line.
std::string NonFiniteNumbers(const std::vector<std::string>& lines) {
    std::string bad;
    for (const auto& line : lines) {
        if (line.rfind("SAT_NAME", 0) == 0 || line.rfind("SAT_MESH", 0) == 0) continue;
        std::istringstream words(line);
        std::string word;
        words >> word;  // the key
        while (words >> word) {
            char* end = nullptr;
            const double v = std::strtod(word.c_str(), &end);
            if (end == word.c_str() + word.size() && !std::isfinite(v)) bad += line + "\n";
        }
    }
    return bad;
}

class HostileLines : public ScenarioFixture {
protected:
    /// One keyboard event: these keys down, each pressed afresh.
    int Press(ShuttleVessel& s, const std::vector<int>& down) {
        std::array<char, 256> state{};
        for (int k : down) {
            state[static_cast<std::size_t>(k)] = static_cast<char>(0x80);
            world.PressKey(k);
        }
        return kvcConsumeKey(&s, state.data());
    }
    VISUALHANDLE NewVisual(ShuttleVessel& s) {
        VISUALHANDLE vis = world.CreateVisual(s.GetHandle());
        kvcVisualCreated(&s, vis, 1);
        return vis;
    }
    /// Simulation steps as the host runs them, each followed by a frame while
    /// an animation is registered.
    void Run(ShuttleVessel& s, int steps) {
        for (int i = 0; i < steps; ++i) {
            world.simt += world.simdt;
            kvcTimestep(&s, world.simt);
            if (Host(s).animationCount > 0) kvcAnimate(&s, world.simt);
        }
    }
    /// The recorded calls with a number that is not finite, one a line.
    std::string NonFiniteCalls() const {
        std::string bad;
        for (const auto& c : Calls())
            for (const auto& a : c.args)
                if (!Finite(a)) {
                    bad += standin::Describe(c) + "\n";
                    break;
                }
        return bad;
    }
    std::vector<standin::Call> Transforms() const { return CallsOf("MeshgroupTransform"); }
};

// ---------------------------------------------------------------- what was seen

struct SeenCase {
    const char* what;
    std::vector<std::string> lines;
    std::function<void(ShuttleVessel&)> drive;
    std::function<void(const ShuttleVessel&)> expect;
};

// Each of these once handed the host NaN or infinite angles, or burnt the
// boosters without thrust; now the number is refused and the value kept.
TEST_F(HostileLines, NonFiniteNumbersAreRefusedAndNeverReachTheHost) {
    world.simdt = 0.1;
    const std::vector<SeenCase> cases = {
        {"a wrist pitch that is not a number, then stow",
         {"CONFIGURATION 3", "ARM_WR_P 0.25", "ARM_WR_P nan"},
         [&](ShuttleVessel& s) {
             Press(s, {KEY_9});
             Run(s, 120);  // 0.25 rad at 0.05 rad/s: 5 s
         },
         [&](const ShuttleVessel& s) {
             EXPECT_FALSE(s.arm.stowing);
             EXPECT_FALSE(s.arm.moving);
             EXPECT_EQ(s.arm.angle[3], 0);
             EXPECT_EQ(Host(s).animationCount, 0);
         }},
        {"an infinite elbow", {"CONFIGURATION 3", "ARM_EL_P inf"},
         [&](ShuttleVessel& s) {
             Press(s, {KEY_1});  // every frame of a motion poses the whole arm
             Run(s, 50);
         },
         [&](const ShuttleVessel& s) {
             EXPECT_EQ(s.arm.angle[2], 0);
             EXPECT_FALSE(Transforms().empty());
         }},
        {"a burn time that is not a number: ignition at the loaded clock's 0",
         {"CONFIGURATION 1", "SRB_IGNITION_TIME nan"},
         [&](ShuttleVessel& s) {
             world.simdt = 1;
             Run(s, 10);
             EXPECT_GT(Host(s).thrustMod, 0) << "the boosters burn";
             Run(s, 118);  // to 128 s
         },
         [&](const ShuttleVessel& s) {
             EXPECT_EQ(s.staging.config, corvanta::ConfigTank) << "the boosters left by themselves after 127 s";
             EXPECT_NE(world.FindByName("Kite-SRB1"), nullptr);
         }},
        {"a door position that is not a number", {"CONFIGURATION 3", "CARGODOOR 3 nan"},
         [&](ShuttleVessel& s) { Run(s, 5); },
         [&](const ShuttleVessel& s) {
             EXPECT_EQ(s.door.status, corvanta::MechOpening);
             EXPECT_NEAR(s.door.proc, 5 * 0.1 * 0.016, 1e-15) << "opens from the position it held";
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        world.simt = 0;
        world.simdt = 0.1;
        auto& s = NewShuttle();
        Load(s, c.lines);
        NewVisual(s);
        c.drive(s);
        c.expect(s);
        EXPECT_EQ(NonFiniteCalls(), "");
        EXPECT_EQ(NonFiniteNumbers(Save(s)), "");
    }
}

// A refused number leaves its target as one too large for a double does:
// what the line read before it stands, and nothing after it is read.
TEST_F(HostileLines, ARefusedNumberKeepsWhatItsTargetHeld) {
    for (const std::string bad : {"nan", "-nan", "NAN", "nan(0x7ff)", "inf", "-inf", "INF", "infinity",
                                  "-Infinity", "1e999"}) {
        SCOPED_TRACE(bad);
        auto& s = NewShuttle();
        Load(s, {"CONFIGURATION 1",        "SRB_IGNITION_TIME 12",     "SRB_IGNITION_TIME " + bad,
                 "SAT_OFS_X 1",            "SAT_OFS_X " + bad,         "SAT_OFS_Y 2",
                 "SAT_OFS_Y " + bad,       "SAT_OFS_Z -3",             "SAT_OFS_Z " + bad,
                 "ARM_SH_P 0.5",           "ARM_SH_P " + bad,          "ARM_SH_Y -1",
                 "ARM_SH_Y " + bad,        "ARM_EL_P -2",              "ARM_EL_P " + bad,
                 "ARM_WR_P 0.25",          "ARM_WR_P " + bad,          "ARM_WR_Y -0.75",
                 "ARM_WR_Y " + bad,        "ARM_WR_R 7",               "ARM_WR_R " + bad,
                 "CARGODOOR 1 0.25",       "CARGODOOR 3 " + bad,       "GEAR 1 0.75",
                 "GEAR 2 " + bad,          "SAT_GRAPPLE 1 2 3",        "SAT_GRAPPLE 4 " + bad + " 6"});
        EXPECT_EQ(s.staging.srbIgnitionTime, -12);
        EXPECT_EQ(s.payload.offset, (VECTOR3{1, 2, -3}));
        const double angles[6] = {0.5, -1, -2, 0.25, -0.75, 7};
        for (int j = 0; j < 6; ++j) EXPECT_EQ(s.arm.angle[j], angles[j]) << j;
        EXPECT_EQ(s.door.status, corvanta::MechOpening);
        EXPECT_EQ(s.door.proc, 0.25);
        EXPECT_EQ(s.gear.status, corvanta::MechClosing);
        EXPECT_EQ(s.gear.proc, 0.75);
        EXPECT_EQ(s.payload.grapplePos, (VECTOR3{4 + 1, 2 + 2, 3 - 3})) << "x read, y refused, z not read";
    }
}

// Positions outside 0 to 1 once posed the doors at 800 degrees, or opened
// them from -0.5.
TEST_F(HostileLines, DoorAndGearPositionsAreClampedIntoZeroToOne) {
    world.simdt = 0.1;
    auto& open = NewShuttle();
    Load(open, {"CONFIGURATION 3", "CARGODOOR 1 5", "GEAR 1 1e300"});
    EXPECT_EQ(open.door.proc, 1);
    EXPECT_EQ(open.gear.proc, 1);
    ClearCalls();
    NewVisual(open);
    bool leftDoor = false;
    for (const auto& c : Transforms()) {
        const auto mt = Arg<MESHGROUP_TRANSFORM>(c, 1);
        if (mt.mesh != 0 || mt.group != 91) continue;
        EXPECT_EQ(mt.angle, static_cast<float>(160 * RAD)) << "the doors open all the way and no further";
        leftDoor = true;
    }
    EXPECT_TRUE(leftDoor) << RecordText();
    EXPECT_EQ(Save(open)[1], "CARGODOOR 1 1.0000");

    auto& below = NewShuttle("Kite2");
    Load(below, {"CONFIGURATION 3", "CARGODOOR -7 -0.5", "GEAR 3 -2"});
    EXPECT_EQ(below.door.proc, 0);
    EXPECT_EQ(below.gear.proc, 0);
    Press(below, {KEY_K});
    Run(below, 1);
    EXPECT_NEAR(below.door.proc, 0.1 * 0.016, 1e-17) << "opens from closed";
    EXPECT_NEAR(below.gear.proc, 0.1 * 0.3, 1e-17) << "extends from retracted";
    const auto lines = Save(below);
    EXPECT_EQ(lines[1], "CARGODOOR 3 0.0016");
    EXPECT_EQ(lines[2], "GEAR 3 0.0300");
}

// 1,000,000 groups made one second of arm motion take minutes.
TEST_F(HostileLines, PayloadMeshGroupsAboveOneThousandAreRefused) {
    const std::pair<const char*, int> cases[] = {{"1000", 1000}, {"1001", 7},       {"100000", 7},
                                                 {"1000000", 7}, {"2147483647", 7}, {"-5", -5}};
    for (const auto& [text, groups] : cases) {
        auto& s = NewShuttle();
        Load(s, {"SAT_NMESH 7", std::string("SAT_NMESH ") + text});
        EXPECT_EQ(s.payload.meshGroups, groups) << text;
        EXPECT_EQ(Save(s).back().rfind("SAT_GRAPPLED", 0), 0u);
    }

    // At the bound a frame of the moving arm undoes and poses each of the
    // six joints on every group of the grappled payload (mesh 1).
    world.simdt = 0.1;
    auto& s = NewShuttle("Heavy");
    Load(s, {"CONFIGURATION 3", "SAT_NMESH 1000", "SAT_GRAPPLED 1"});
    NewVisual(s);
    Press(s, {KEY_1});
    kvcTimestep(&s, world.simt += world.simdt);
    ClearCalls();
    kvcAnimate(&s, world.simt);
    int payload = 0;
    for (const auto& c : Transforms()) payload += Arg<MESHGROUP_TRANSFORM>(c, 1).mesh == 1;
    EXPECT_EQ(payload, 2 * 6 * 1000);
}

// An angle whose single-precision value is 0 once made the stow restart the
// same joint forever, and a joint moved in between was never stowed.
TEST_F(HostileLines, AStowMotionThatCannotMoveAJointEndsItAtZero) {
    world.simdt = 0.1;
    const std::vector<std::vector<std::string>> blocks = {
        {"CONFIGURATION 3", "ARM_WR_R 1e-300"},
        {"CONFIGURATION 3", "ARM_WR_R -1e-300", "ARM_WR_Y 1e-300", "ARM_SH_P 4.9e-324"},
        {"CONFIGURATION 3", "ARM_WR_R 1e-40"},  // moves once, leaving a residue below single precision
    };
    for (const auto& block : blocks) {
        SCOPED_TRACE(block[1]);
        auto& s = NewShuttle();
        Load(s, block);
        NewVisual(s);
        Press(s, {KEY_9});
        Run(s, 10);
        EXPECT_FALSE(s.arm.stowing);
        EXPECT_FALSE(s.arm.moving);
        for (double a : s.arm.angle) EXPECT_EQ(a, 0);
    }

    auto& s = NewShuttle("Kite2");
    Load(s, {"CONFIGURATION 3", "ARM_WR_R 1e-300"});
    NewVisual(s);
    Press(s, {KEY_9});
    Run(s, 3);
    EXPECT_EQ(Press(s, {KEY_1}), 1);
    EXPECT_TRUE(s.arm.moving) << "the shoulder moves by one step";
    Run(s, 60);  // 10 degrees at 0.05 rad/s: 3.5 s
    EXPECT_NEAR(s.arm.angle[0], 10 * RAD, 1e-6);
    Press(s, {KEY_9});
    Run(s, 100);
    EXPECT_FALSE(s.arm.stowing);
    EXPECT_EQ(s.arm.angle[0], 0);
    EXPECT_EQ(s.arm.angle[5], 0);
}

// Separated past the end of the burn table, the boosters once left with
// levels below 0.
TEST_F(HostileLines, SeparatedBoostersGetLevelsFromZeroToOne) {
    struct Case {
        const char* burnTime;
        double propellant, mainLevel, tolerance;
    };
    const Case cases[] = {
        {"127.5", 0.0053172, 0.1416667, 1e-7},  // inside the table
        {"136", 0, 0, 1e-15},                   // the table's end
        {"200", 0, 0, 0},
        {"1e308", 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.burnTime);
        world.simt = 0;
        auto& s = NewShuttle();
        Load(s, {"CONFIGURATION 1", std::string("SRB_IGNITION_TIME ") + c.burnTime});
        ClearCalls();
        kvcTimestep(&s, 0);
        const auto created = CallsOf("Create");
        ASSERT_EQ(created.size(), 2u) << RecordText();
        for (const auto& booster : created) {
            const auto vs = Arg<VESSELSTATUS>(booster, 2);
            EXPECT_NEAR(vs.propellant, c.propellant, c.tolerance);
            EXPECT_NEAR(vs.main_level, c.mainLevel, c.tolerance);
            EXPECT_GE(vs.propellant, 0);
            EXPECT_GE(vs.main_level, 0);
        }
    }
}

// A second load once kept the drag account of the first: the gear then
// ended extended with the drag of a retracted gear.
TEST_F(HostileLines, ASecondLoadStartsTheGearDragAsAFreshShuttle) {
    world.simdt = 0.1;
    auto extendFrom = [&](ShuttleVessel& s) {
        Load(s, {"CONFIGURATION 3", "GEAR 3 0.5"});
        Run(s, 30);  // 0.5 at 0.3 per second: under 2 s
        EXPECT_EQ(s.gear.status, corvanta::MechOpen);
        const KvObject& h = Host(s);
        // The shuttle's (234.8, 389.1, 68.2) and 0.2, 0.5, 1.5, 1.5 with the gear's increments.
        EXPECT_NEAR(h.crossSections.x, 234.8 + 10, 1e-9);
        EXPECT_NEAR(h.crossSections.y, 389.1, 1e-9);
        EXPECT_NEAR(h.crossSections.z, 68.2 + 3, 1e-9);
        EXPECT_NEAR(h.cw[0], 0.2 + 0.1, 1e-12);
        EXPECT_NEAR(h.cw[1], 0.5 + 0.1, 1e-12);
        EXPECT_NEAR(h.cw[2], 1.5 + 0.2, 1e-12);
        EXPECT_NEAR(h.cw[3], 1.5 + 0.2, 1e-12);
    };
    {
        SCOPED_TRACE("a fresh shuttle");
        auto& fresh = NewShuttle("Fresh");
        extendFrom(fresh);
    }
    SCOPED_TRACE("the same shuttle loaded again");
    auto& s = NewShuttle();
    Load(s, {"CONFIGURATION 3"});
    Press(s, {KEY_G});
    Run(s, 40);
    ASSERT_EQ(s.gear.status, corvanta::MechOpen);
    extendFrom(s);
}

// ---------------------------------------------------------------- every key, every configuration

/// Lines no sound scenario holds, for every key with a number.
std::vector<std::string> HostileTable() {
    std::vector<std::string> lines;
    const char* numbers[] = {"nan", "-nan", "inf", "-inf", "infinity", "1e308", "-1e308", "1.7976931348623157e308",
                             "1e-300", "-4.9e-324", "12.6", "-1001"};
    for (const char* key : {"SRB_IGNITION_TIME", "SAT_OFS_X", "SAT_OFS_Y", "SAT_OFS_Z", "ARM_SH_P", "ARM_SH_Y",
                            "ARM_EL_P", "ARM_WR_P", "ARM_WR_Y", "ARM_WR_R"})
        for (const char* n : numbers) lines.push_back(std::string(key) + " " + n);
    for (const char* key : {"CARGODOOR", "GEAR"})
        for (const char* v : {"3 nan", "1 inf", "3 -inf", "2 -nan", "1 5", "-7 -0.5", "3 1e308", "2 -1e308",
                              "1 1e-300", "3 1.00001"})
            lines.push_back(std::string(key) + " " + v);
    for (const char* v : {"nan nan nan", "inf 0 0", "0 -inf 0", "0 0 nan", "1e308 1e308 1e308",
                          "-1e308 -1e308 -1e308", "1001 0 0"})
        lines.push_back(std::string("SAT_GRAPPLE ") + v);
    for (const char* key : {"SAT_NMESH", "SAT_JETTISONED", "SAT_GRAPPLED", "CONFIGURATION"})
        for (const char* v : {"nan", "inf", "2147483647", "2147483648", "-2147483648", "1e308"})
            lines.push_back(std::string(key) + " " + v);
    for (const char* v : {"1001", "100000", "1000000"}) lines.push_back(std::string("SAT_NMESH ") + v);
    return lines;
}

// Each hostile line, loaded into each configuration beside a payload that
// is grappled, in steps, frames and a new visual with the keys that read the
// loaded values: doors, gear, stow, a joint, the platform, grapple,
// separation and EVA. The calls are checked as they are made.
TEST_F(HostileLines, NoHostileLineDrivesANonFiniteValueIntoTheHost) {
    std::string bad;
    struct SinkGuard {
        standin::CallRecorder& recorder;
        ~SinkGuard() { recorder.SetSink({}); }
    } guard{world.recorder};
    auto freshWorld = [&] {  // so that name look-ups do not grow with the runs
        world.Reset();
        world.recorder.SetSink([&](const standin::Call& c) {
            if (bad.size() > 4000) return;
            for (const auto& a : c.args)
                if (!Finite(a)) {
                    bad += standin::Describe(c) + "\n";
                    return;
                }
        });
        world.simdt = 0.5;
    };
    const std::vector<std::vector<int>> keys = {{KEY_K}, {KEY_G}, {KEY_9}, {KEY_1}, {KEY_LSHIFT, KEY_E},
                                                {KEY_8}, {KEY_J}, {KEY_E}, {KEY_9}};
    int n = 0;
    for (int config = 0; config <= 3; ++config) {
        for (const auto& line : HostileTable()) {
            SCOPED_TRACE("CONFIGURATION " + std::to_string(config) + ", " + line);
            freshWorld();
            auto& s = NewShuttle("Kite" + std::to_string(n++));
            Load(s, {"CONFIGURATION " + std::to_string(config), "SAT_NMESH 2", "SAT_GRAPPLED 1", line});
            NewVisual(s);
            Run(s, 2);
            for (const auto& k : keys) {
                Press(s, k);
                Run(s, 2);
                if (k.back() == KEY_J) NewVisual(s);  // a visual made after the change of configuration
            }
            Run(s, 4);
            EXPECT_EQ(NonFiniteNumbers(Save(s)), "");
            EXPECT_EQ(bad, "");
            kvcExit(shuttles.back());
            shuttles.pop_back();
            if (HasFailure()) return;
        }
    }
}

}  // namespace
