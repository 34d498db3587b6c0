// Loading and saving the shuttle's own scenario lines.
#include "ScenarioFixture.h"

#include "support/Figures.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <random>

namespace {

using corvanta::ShuttleVessel;
using Scenario = ScenarioFixture;

// Feeds lines of scenario text to a shuttle through Load, then checks the fields they set, the
// host calls they cause and the lines Save writes back. Tests take their vessel from NewShuttle,
// set the world's clock where time matters, and read the recorded host calls through CallsOf.
// Because that record is shared, checks on it count only what followed the last clearing. Later
// tests push the same path with overlong, binary and random lines, where two helpers say which
// lines belong to the module and whether the name buffers are still terminated.
const std::vector<std::string> WORKED_EXAMPLE = {
    "CONFIGURATION 3", "CARGODOOR 1 1.0000", "GEAR 0 0.0000", "SAT_OFS_X 0",     "SAT_OFS_Y 0.5",
    "SAT_OFS_Z -2",    "ARM_SH_P 0",         "ARM_SH_Y 0",    "ARM_EL_P 0",      "ARM_WR_P 0",
    "ARM_WR_Y 0",      "ARM_WR_R 0",         "SAT_JETTISONED 0", "SAT_NAME sts_sat", "SAT_MESH sts_sat",
    "SAT_NMESH 0",     "SAT_GRAPPLE 0 1 3",  "SAT_GRAPPLED 0",
};

TEST_F(Scenario, WorkedExampleLoadsTheStatedValuesAndSetsUpTheShuttleAlone) {
    auto& s = NewShuttle();
    Load(s, WORKED_EXAMPLE);

    EXPECT_EQ(s.staging.config, corvanta::ConfigShuttle);
    EXPECT_EQ(s.door.status, corvanta::MechOpen);
    EXPECT_EQ(s.door.proc, 1);
    EXPECT_EQ(s.gear.status, corvanta::MechClosed);
    EXPECT_EQ(s.gear.proc, 0);
    // The offset is put together from three separate lines, and the grapple point is the
    // SAT_GRAPPLE vector added to it: (0, 0.5, -2) + (0, 1, 3) = (0, 1.5, 1).
    EXPECT_EQ(s.payload.offset, (VECTOR3{0, 0.5, -2}));
    EXPECT_EQ(s.payload.grapplePos, (VECTOR3{0, 1.5, 1}));
    EXPECT_FALSE(s.payload.jettisoned);
    EXPECT_FALSE(s.payload.grappled);
    for (double a : s.arm.angle) EXPECT_EQ(a, 0);
    EXPECT_STREQ(s.payload.className, "sts_sat");
    EXPECT_STREQ(s.payload.mesh, "sts_sat");
    EXPECT_EQ(s.payload.meshGroups, 0);

    EXPECT_TRUE(CallsOf("ParseScenarioLine").empty()) << "every line is the module's";
    EXPECT_EQ(Registrations(), 0);
    // The shuttle-alone set-up ran: payload aboard, so the propellant is refilled.
    const auto fuel = CallsOf("SetFuelMass");
    ASSERT_EQ(fuel.size(), 1u) << RecordText();
    EXPECT_EQ(Arg<double>(fuel[0], 0), 20000);
    const auto sizes = CallsOf("SetSize");
    ASSERT_EQ(sizes.size(), 1u) << RecordText();
    EXPECT_EQ(Arg<double>(sizes[0], 0), 19.6);
    const auto& td = Host(s).touchdown;
    // GEAR 0 means closed, so the set-up must pick the gear-up touchdown points. This shows that
    // the gear line was taken in before the set-up ran.
    EXPECT_EQ(td[0], figures::GEAR_UP_TOUCHDOWN.pt1);
    EXPECT_EQ(td[1], figures::GEAR_UP_TOUCHDOWN.pt2);
    EXPECT_EQ(td[2], figures::GEAR_UP_TOUCHDOWN.pt3);
}

TEST_F(Scenario, WorkedExampleSavesBackTheSameLinesAfterTheHostsOwn) {
    auto& s = NewShuttle();
    Load(s, WORKED_EXAMPLE);
    // Drops the calls made by creation and loading, so that the first recorded call further down
    // belongs to the save.
    ClearCalls();
    const auto all = SaveAll(s);
    ASSERT_GE(all.size(), WORKED_EXAMPLE.size());
    // Only the end of the output is compared, since the host writes its own lines first and their
    // number is not fixed here. The size check above keeps the iterator arithmetic inside the
    // vector.
    const std::vector<std::string> tail(all.end() - static_cast<long>(WORKED_EXAMPLE.size()), all.end());
    EXPECT_EQ(tail, WORKED_EXAMPLE);
    for (std::size_t i = 0; i + WORKED_EXAMPLE.size() < all.size(); ++i) EXPECT_TRUE(IsHostLine(all[i])) << all[i];
    ASSERT_FALSE(Calls().empty());
    EXPECT_STREQ(Calls().front().op, "SaveDefaultState");
    // The grapple point goes out as a vector relative to the payload offset.
    const auto vec = CallsOf("kapiWriteScenario_vec");
    ASSERT_EQ(vec.size(), 1u);
    EXPECT_EQ(Arg<std::string>(vec[0], 1), "SAT_GRAPPLE");
    // Saving takes the offset away again: (0, 1.5, 1) - (0, 0.5, -2) = (0, 1, 3), the numbers that
    // were loaded.
    EXPECT_EQ(Arg<VECTOR3>(vec[0], 2), (VECTOR3{0, 1, 3}));
}

// A vessel saved before any load writes what creation gave it: the pad, the
// doors and gear closed, the arm stowed, the payload aboard under its default
// names, and a grapple point at the vessel's origin.
TEST_F(Scenario, AVesselSavedWithoutALoadWritesItsCreationValues) {
    auto& s = NewShuttle();
    EXPECT_EQ(s.arm.step, 10 * figures::RAD);
    EXPECT_EQ(Save(s), (std::vector<std::string>{
                           "CONFIGURATION 0", "CARGODOOR 0 0.0000", "GEAR 0 0.0000", "SAT_OFS_X 0", "SAT_OFS_Y 0",
                           "SAT_OFS_Z 0", "ARM_SH_P 0", "ARM_SH_Y 0", "ARM_EL_P 0", "ARM_WR_P 0", "ARM_WR_Y 0",
                           "ARM_WR_R 0", "SAT_JETTISONED 0", "SAT_NAME sts_sat", "SAT_MESH sts_sat", "SAT_NMESH 0",
                           "SAT_GRAPPLE 0 0 0", "SAT_GRAPPLED 0"}));
    // The grapple point is saved relative to the payload offset.
    s.payload.offset = {0.5, -1, 2};
    const auto lines = Save(s);
    // The grapple point itself stays at the origin while the offset moves, so the difference
    // written is 0 - 0.5, 0 - (-1) and 0 - 2.
    EXPECT_NE(std::find(lines.begin(), lines.end(), "SAT_GRAPPLE -0.5 1 -2"), lines.end()) << lines.size();
}

// The ignition time is absolute in memory but relative in the text, so that it survives a clock
// that restarts. Ignition at 40 saved at 100 gives 60, which loads as -60.
TEST_F(Scenario, BoostSavesTheTimeSinceIgnitionAndLoadsItAsANegativeIgnitionTime) {
    auto& saved = NewShuttle("Kite");
    saved.staging.config = corvanta::ConfigBoost;
    saved.staging.srbIgnitionTime = 40;
    world.simt = 100;
    const auto lines = Save(saved);
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[0], "CONFIGURATION 1");
    EXPECT_EQ(lines[1], "SRB_IGNITION_TIME 60");
    // rfind with position 0 can match only at the start, so this tests for a prefix. The door line
    // must follow the ignition line directly.
    EXPECT_EQ(lines[2].rfind("CARGODOOR ", 0), 0u) << lines[2];

    world.simt = 0;  // a loaded scenario's clock starts at 0
    auto& loaded = NewShuttle("Kite2");
    Load(loaded, lines);
    EXPECT_EQ(loaded.staging.config, corvanta::ConfigBoost);
    EXPECT_EQ(loaded.staging.srbIgnitionTime, -60);
    // EnterBoostConfig runs the pad set-up, which fetches the thrust modifier.
    EXPECT_EQ(CallsOf("GetMainThrustModPtr").size(), 1u) << RecordText();
    EXPECT_NE(loaded.staging.thrustMod, nullptr);
    // With the clock at 0 the elapsed time is 0 - (-60) = 60 again, so a second save repeats the
    // first text exactly.
    EXPECT_EQ(Save(loaded), lines);
}

// The value 7 matches no named configuration here, and shows that the ignition line depends on
// boost itself and not on some range of values.
TEST_F(Scenario, OnlyBoostWritesTheIgnitionTime) {
    for (auto config : {corvanta::ConfigPad, corvanta::ConfigTank, corvanta::ConfigShuttle,
                        static_cast<corvanta::StackConfig>(7)}) {
        auto& s = NewShuttle();
        s.staging.config = config;
        for (const auto& line : Save(s)) EXPECT_EQ(line.find("SRB_IGNITION_TIME"), std::string::npos) << config;
    }
}

// One row of the table below: the lines to load into a fresh shuttle and the checks to run on it
// afterwards. The checks capture the fixture, so they can also look at the host calls of that
// load.
struct OddBlock {
    const char* what;
    std::vector<std::string> lines;
    std::function<void(const ShuttleVessel&)> expect;
};

TEST_F(Scenario, OddLinesLoadByPrefixFormatAndOrder) {
    const std::vector<OddBlock> cases = {
        {"lower-case door line in motion",
         {"cargodoor 3 0.25"},
         [&](const ShuttleVessel& s) {
             EXPECT_EQ(s.door.status, corvanta::MechOpening);
             EXPECT_EQ(s.door.proc, 0.25);
             // The shuttle is still in its pad configuration here, yet the doors register. The
             // gear behaves differently on the pad, as a later row shows.
             EXPECT_EQ(Registrations(), 1);
             EXPECT_TRUE(s.door.moving);
         }},
        {"mixed-case configuration key",
         {"Configuration 2"},
         [&](const ShuttleVessel& s) { EXPECT_EQ(s.staging.config, corvanta::ConfigTank); }},
        {"value straight after the key",
         {"GEAR1 0.5"},
         [&](const ShuttleVessel& s) {
             // Keys match as prefixes and no blank is needed after them: what follows GEAR is "1
             // 0.5", status 1 and position 0.5.
             EXPECT_EQ(s.gear.status, corvanta::MechOpen);
             EXPECT_EQ(s.gear.proc, 0.5);
         }},
        {"grappled", {"SAT_GRAPPLED 1"}, [&](const ShuttleVessel& s) { EXPECT_TRUE(s.payload.grappled); }},
        {"grapple point without the grappled line",
         {"SAT_OFS_Y 0.5", "SAT_GRAPPLE 0 1 3"},
         [&](const ShuttleVessel& s) {
             EXPECT_FALSE(s.payload.grappled);
             // Each SAT_OFS line fills one axis and the others stay 0, so the point is (0, 0.5, 0)
             // + (0, 1, 3) = (0, 1.5, 3).
             EXPECT_EQ(s.payload.grapplePos, (VECTOR3{0, 1.5, 3}));
         }},
        {"without a grapple line the point is the offset",
         {"SAT_OFS_X 1.25", "SAT_OFS_Z -3"},
         [&](const ShuttleVessel& s) {
             EXPECT_EQ(s.payload.offset, (VECTOR3{1.25, 0, -3}));
             EXPECT_EQ(s.payload.grapplePos, s.payload.offset);
         }},
        {"a key twice: the later wins",
         {"SAT_NMESH 4", "SAT_OFS_X 1", "SAT_NMESH 7", "SAT_OFS_X 2", "ARM_WR_Y 0.1", "arm_wr_y -0.2"},
         [&](const ShuttleVessel& s) {
             EXPECT_EQ(s.payload.meshGroups, 7);
             EXPECT_EQ(s.payload.offset.x, 2);
             // The repeated key differs in case from the first, and still overwrites the same
             // angle.
             EXPECT_EQ(s.arm.angle[4], -0.2);
         }},
        {"values that do not parse leave their targets",
         {"SAT_NMESH 5", "SAT_NMESH x", "ARM_SH_P abc", "CONFIGURATION three", "SAT_NAME", "SAT_MESH   ",
          "SAT_OFS_X 1", "SAT_OFS_X -", "GEAR 1 0.5", "GEAR .", "SAT_GRAPPLED 1", "SAT_GRAPPLED"},
         [&](const ShuttleVessel& s) {
             // Each bad line comes after a good one or meets a creation value, so a parser that
             // stored 0 or an empty name on failure would show up here.
             EXPECT_EQ(s.payload.meshGroups, 5);
             EXPECT_EQ(s.arm.angle[0], 0);
             EXPECT_EQ(s.staging.config, corvanta::ConfigPad);
             EXPECT_STREQ(s.payload.className, "sts_sat");
             EXPECT_STREQ(s.payload.mesh, "sts_sat");
             EXPECT_EQ(s.payload.offset.x, 1);
             EXPECT_EQ(s.gear.status, corvanta::MechOpen);
             EXPECT_EQ(s.gear.proc, 0.5);
             // The bare SAT_GRAPPLED does not reset the flag to false; the 1 from the line before
             // it stands.
             EXPECT_TRUE(s.payload.grappled);
         }},
        {"status and position: the integer alone may parse",
         {"CARGODOOR 3 0.5", "CARGODOOR 1 x", "GEAR 1 0.75", "GEAR 0"},
         [&](const ShuttleVessel& s) {
             EXPECT_EQ(s.door.status, corvanta::MechOpen);
             // The second door line has a readable status but no readable position, so the status
             // becomes 1 while the 0.5 of the earlier line is kept. The gear line without a second
             // number does the same.
             EXPECT_EQ(s.door.proc, 0.5);
             EXPECT_EQ(s.gear.status, corvanta::MechClosed);
             EXPECT_EQ(s.gear.proc, 0.75);
         }},
        {"a status without its blank: the position follows the integer", {"CARGODOOR 1.5"},
         [&](const ShuttleVessel& s) {
             EXPECT_EQ(s.door.status, corvanta::MechOpen);
             // The integer read stops at the point, leaving ".5" for the position. So 1.5 means
             // open at 0.5, not an error.
             EXPECT_EQ(s.door.proc, 0.5);
         }},
        {"jettisoned 2 is not jettisoned", {"SAT_JETTISONED 2"},
         [&](const ShuttleVessel& s) { EXPECT_FALSE(s.payload.jettisoned); }},
        {"flags read their integer: 1.9 and 1x are 1", {"SAT_JETTISONED 1.9", "SAT_GRAPPLED 1x"},
         [&](const ShuttleVessel& s) {
             // Only the leading integer counts: 1.9 stops at the point and 1x at the letter, and
             // both leave 1.
             EXPECT_TRUE(s.payload.jettisoned);
             EXPECT_TRUE(s.payload.grappled);
         }},
        {"a flag without a number is false", {"SAT_GRAPPLED yes", "SAT_JETTISONED"},
         [&](const ShuttleVessel& s) {
             // Nothing parses, so the flag keeps the false it started the load with. After an
             // earlier line with 1 it would have stayed true.
             EXPECT_FALSE(s.payload.grappled);
             EXPECT_FALSE(s.payload.jettisoned);
         }},
        {"boost without an ignition line: ignition at 0", {"CONFIGURATION 1"},
         [&](const ShuttleVessel& s) {
             EXPECT_EQ(s.staging.config, corvanta::ConfigBoost);
             // Without the line the elapsed time counts as 0, which puts the ignition at the start
             // of the scenario clock.
             EXPECT_EQ(s.staging.srbIgnitionTime, 0);
         }},
        {"gear in motion on the pad: no registration", {"GEAR 2 0.3"},
         [&](const ShuttleVessel& s) {
             EXPECT_EQ(s.gear.status, corvanta::MechClosing);
             EXPECT_EQ(s.gear.proc, 0.3);
             // The status and position are kept as loaded, but the gear moves only on the shuttle
             // alone, so no animation may be registered for it.
             EXPECT_EQ(Registrations(), 0);
             EXPECT_FALSE(s.gear.moving);
         }},
        {"gear in motion on the shuttle alone: registration", {"CONFIGURATION 3", "GEAR 2 0.3"},
         [&](const ShuttleVessel& s) {
             EXPECT_EQ(s.gear.status, corvanta::MechClosing);
             EXPECT_EQ(Registrations(), 1);
             EXPECT_TRUE(s.gear.moving);
         }},
        {"a longer word that begins with a key is the key's line", {"GEARBOX 1 0.5"},
         [&](const ShuttleVessel& s) {
             // The rest after GEAR is "BOX 1 0.5", which does not begin with an integer, so
             // nothing is set. The line still counts as the module's and must not reach the host.
             EXPECT_EQ(s.gear.proc, 0);
             EXPECT_TRUE(CallsOf("ParseScenarioLine").empty());
         }},
        {"lines of no key go to the host, in order", {"POS 1 2 3", "ARM_SH_P 0.5", "PROPELLANT 0.5", "WHATEVER"},
         [&](const ShuttleVessel& s) {
             EXPECT_EQ(s.arm.angle[0], 0.5);
             const auto host = CallsOf("ParseScenarioLine");
             // The arm line in the middle is taken by the module, and the three around it keep
             // their order on the way to the host.
             ASSERT_EQ(host.size(), 3u);
             EXPECT_EQ(Arg<std::string>(host[0], 0), "POS 1 2 3");
             EXPECT_EQ(Arg<std::string>(host[1], 0), "PROPELLANT 0.5");
             EXPECT_EQ(Arg<std::string>(host[2], 0), "WHATEVER");
             EXPECT_EQ(status.pos, (VECTOR3{1, 2, 3}));
         }},
        {"angles in radians, numbers in any form formatted input reads",
         {"ARM_SH_P 1e-1", "ARM_SH_Y +2.5", "ARM_EL_P -0x1p-2", "ARM_WR_P .5", "ARM_WR_Y 7.", "ARM_WR_R\t-3"},
         [&](const ShuttleVessel& s) {
             EXPECT_EQ(s.arm.angle[0], 0.1);
             EXPECT_EQ(s.arm.angle[1], 2.5);
             // Hexadecimal floating form: -0x1p-2 is -1 times 2 to the power -2, or -0.25.
             EXPECT_EQ(s.arm.angle[2], -0.25);
             EXPECT_EQ(s.arm.angle[3], 0.5);
             EXPECT_EQ(s.arm.angle[4], 7);
             EXPECT_EQ(s.arm.angle[5], -3);
         }},
        {"names are one token each", {"SAT_NAME  my_sat extra", "sat_mesh\tMesh/Part_2"},
         [&](const ShuttleVessel& s) {
             // Blanks or tabs before the token are skipped and the token ends at the next blank,
             // so "extra" is dropped. Case is ignored in the key but kept in the name.
             EXPECT_STREQ(s.payload.className, "my_sat");
             EXPECT_STREQ(s.payload.mesh, "Mesh/Part_2");
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new vessel for every row, because names and angles left by one row would falsify the
        // checks of the next.
        auto& s = NewShuttle();
        Load(s, c.lines);
        c.expect(s);
    }
}

// A door or gear loaded in motion registers its animation and goes on from
// the loaded position at its rate (doors 0.016, gear 0.3 per second); the
// step that reaches the end clamps there, the next sets the end status and
// unregisters.
TEST_F(Scenario, ADoorOrGearLoadedInMotionGoesOnToItsEnd) {
    // One motion to follow to its end. The step count is the distance divided by the travel per
    // step, rounded up: 0.5 / 0.008 = 62.5 gives 63, and 0.7 / 0.15 = 4.67 gives 5.
    struct Case {
        const char* line;
        bool gear;
        double rate;       ///< per second
        int stepsToEnd;    ///< of 0.5 s
        double end;
        corvanta::MechStatus endStatus;
    };
    const Case cases[] = {
        {"CARGODOOR 2 0.5", false, 0.016, 63, 0, corvanta::MechClosed},  // 0.5 at 0.008 a step
        {"CARGODOOR 3 0.5", false, 0.016, 63, 1, corvanta::MechOpen},
        {"GEAR 2 0.3", true, 0.3, 2, 0, corvanta::MechClosed},  // 0.3 at 0.15 a step
        {"GEAR 3 0.3", true, 0.3, 5, 1, corvanta::MechOpen},    // 0.7 at 0.15 a step
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        auto& s = NewShuttle();
        Load(s, {"CONFIGURATION 3", c.line});
        // A reference to the common base, so the loop sees the live values of either mechanism.
        // The cast gives both branches of the conditional one type.
        const corvanta::TwoPositionMechanism& m =
            c.gear ? static_cast<const corvanta::TwoPositionMechanism&>(s.gear) : s.door;
        const corvanta::MechStatus loaded = m.status;
        const double start = m.proc;
        // The direction follows from the loaded position and the end: -1 when closing towards 0,
        // +1 when opening towards 1.
        const double sense = c.end < start ? -1 : 1;
        EXPECT_EQ(Registrations(), 1);
        EXPECT_TRUE(m.moving);

        world.simdt = 0.5;
        for (int step = 1; step <= c.stepsToEnd; ++step) {
            kvcTimestep(&s, world.simt);
            world.simt += world.simdt;
            // The done flag must rise on exactly the last step. For the closing door, 62 steps
            // leave 0.004, and the 63rd would pass 0 and is clamped.
            ASSERT_EQ(m.done, step == c.stepsToEnd) << step;
            if (!m.done) {
                EXPECT_NEAR(m.proc, start + sense * step * 0.5 * c.rate, 1e-12) << step;
            }
            // The status still says in motion even on the clamping step; only the step after it
            // may change that.
            EXPECT_EQ(m.status, loaded) << step;
        }
        EXPECT_EQ(m.proc, c.end);
        EXPECT_EQ(Host(s).animationCount, 1);

        // This extra step sees the done flag, sets the final status and drops the registration.
        // Without it the mechanism would still count as moving.
        kvcTimestep(&s, world.simt);
        EXPECT_EQ(m.status, c.endStatus);
        EXPECT_EQ(m.proc, c.end);
        EXPECT_FALSE(m.moving);
        EXPECT_EQ(Host(s).animationCount, 0);
        EXPECT_EQ(CallsOf("UnregisterAnimation").size(), 1u);
    }
}

TEST_F(Scenario, HeldValuesStartAtZeroForEveryLoad) {
    auto& s = NewShuttle();
    Load(s, {"SAT_OFS_X 4", "SAT_JETTISONED 1", "SAT_GRAPPLED 1", "SAT_GRAPPLE 1 1 1"});
    EXPECT_TRUE(s.payload.jettisoned);
    // The second load names neither offset, grapple point nor flags. They must fall back to zero
    // and false and not keep what the first load put in the same vessel.
    Load(s, {"SAT_NMESH 3"});
    EXPECT_EQ(s.payload.offset, (VECTOR3{0, 0, 0}));
    EXPECT_EQ(s.payload.grapplePos, (VECTOR3{0, 0, 0}));
    EXPECT_FALSE(s.payload.jettisoned);
    EXPECT_FALSE(s.payload.grappled);
}

TEST_F(Scenario, PayloadStateReachesTheSetUpThatReadsIt) {
    // The offset places the payload mesh and a jettisoned payload keeps the propellant.
    auto& s = NewShuttle();
    Load(s, {"CONFIGURATION 3", "SAT_OFS_Y 0.5", "SAT_OFS_Z -2", "SAT_MESH cargo"});
    EXPECT_EQ(s.payload.meshPos, (VECTOR3{0, 0.5, -2}));
    bool shown = false;
    // The host may hold several meshes, so one with both the right name and the right place is
    // enough.
    for (const auto& m : Host(s).meshes) shown |= m.name == "cargo" && m.ofs == VECTOR3{0, 0.5, -2};
    EXPECT_TRUE(shown) << RecordText();

    auto& gone = NewShuttle("Kite2");
    Load(gone, {"CONFIGURATION 3", "SAT_JETTISONED 1", "GEAR 1 1"});
    // A shuttle whose payload is gone must not have its propellant refilled, unlike the worked
    // example, where the payload is aboard.
    EXPECT_TRUE(CallsOf("SetFuelMass").empty()) << RecordText();
    EXPECT_EQ(Host(gone).touchdown[0], figures::GEAR_DOWN_TOUCHDOWN.pt1);
}

TEST_F(Scenario, UnknownConfigurationGetsNoSetUpAndIsSavedBack) {
    auto& s = NewShuttle();
    Load(s, {"CONFIGURATION 7", "CARGODOOR 3 0.5", "GEAR 3 0.5"});
    EXPECT_EQ(static_cast<int>(s.staging.config), 7);
    // These calls belong to the set-ups of the known configurations, so one of them here would
    // mean that 7 had been taken for a known one.
    for (const char* op : {"SetSize", "ClearMeshes", "AddMesh", "SetTouchdownPoints", "GetMainThrustModPtr"})
        EXPECT_TRUE(CallsOf(op).empty()) << op << "\n" << RecordText();
    EXPECT_EQ(Registrations(), 1) << "the doors move in any configuration, the gear only on the shuttle alone";
    EXPECT_EQ(Save(s).front(), "CONFIGURATION 7");

    auto& negative = NewShuttle("Kite2");
    Load(negative, {"CONFIGURATION -1"});
    // A negative number takes the same path: it is stored unchanged and written back, so saving
    // does not alter a value the module has no set-up for.
    EXPECT_EQ(Save(negative).front(), "CONFIGURATION -1");
}

// Names longer than their 255 characters are refused, not cut: a cut name
// would name another class or mesh.
TEST_F(Scenario, NamesThatDoNotFitAreRefused) {
    const std::string fits(255, 'a');
    auto& s = NewShuttle();
    // The two lengths sit on either side of the limit: 255 characters are stored, 256 are refused
    // and the creation name stays.
    Load(s, {"SAT_NAME " + fits, "SAT_MESH " + std::string(256, 'b')});
    EXPECT_EQ(std::string(s.payload.className), fits);
    EXPECT_STREQ(s.payload.mesh, "sts_sat");
    Load(s, {"SAT_NAME " + std::string(100000, 'c'), "SAT_MESH short"});
    // The refused name leaves the one from the previous load in place, so names are not reset at
    // the start of a load as the offset is.
    EXPECT_EQ(std::string(s.payload.className), fits);
    EXPECT_STREQ(s.payload.mesh, "short");
}

TEST_F(Scenario, ValuesOutOfRangeLeaveTheirTargets) {
    auto& s = NewShuttle();
    // Each bad value follows a good one for the same key: 2147483648 is one above the largest int,
    // -2147483649 one below the smallest, and 1e999 is beyond a double.
    Load(s, {"SAT_NMESH 12", "SAT_NMESH 2147483648", "ARM_SH_P 0.5", "ARM_SH_P 1e999", "CONFIGURATION 3",
             "CONFIGURATION -2147483649", "ARM_SH_Y -2147483648"});
    EXPECT_EQ(s.payload.meshGroups, 12);
    EXPECT_EQ(s.arm.angle[0], 0.5);
    EXPECT_EQ(s.staging.config, corvanta::ConfigShuttle);
    EXPECT_EQ(s.arm.angle[1], 0) << "beyond two whole turns";
    Load(s, {"SAT_NMESH -2147483648"});
    // The smallest int is still in range and must be accepted. It is written as a subtraction
    // because 2147483648 alone does not fit an int.
    EXPECT_EQ(s.payload.meshGroups, -2147483647 - 1);
}

TEST_F(Scenario, NotANumberAndInfinityAreRefused) {
    auto& s = NewShuttle();
    Load(s, {"CONFIGURATION 3", "ARM_SH_P nan", "ARM_SH_Y -inf", "CARGODOOR 1 inf", "GEAR 0 NAN"});
    EXPECT_EQ(s.arm.angle[0], 0);
    EXPECT_EQ(s.arm.angle[1], 0);
    const auto lines = Save(s);
    // Status and position are judged separately: the 1 is taken, the infinite position is refused
    // and stays at 0.
    EXPECT_EQ(lines[1], "CARGODOOR 1 0.0000");
    EXPECT_EQ(lines[2], "GEAR 0 0.0000");
}

TEST_F(Scenario, ANotANumberBurnTimeIsRefused) {
    for (const char* text : {"nan", "-nan"}) {
        auto& first = NewShuttle();
        Load(first, {"CONFIGURATION 1", std::string("SRB_IGNITION_TIME ") + text});
        const auto lines = Save(first);
        // The refused text leaves the elapsed time at 0, so the file saved next holds an ordinary
        // number and loads back to the same lines.
        EXPECT_EQ(lines[1], "SRB_IGNITION_TIME 0");
        auto& second = NewShuttle();
        Load(second, lines);
        EXPECT_EQ(Save(second), lines) << text;
    }
}

TEST_F(Scenario, HugePositionsAreWrittenInFull) {
    auto& s = NewShuttle();
    s.door.status = static_cast<corvanta::MechStatus>(-2147483647 - 1);
    // The most negative finite double has 309 digits before the point, more than a small fixed
    // text buffer would hold.
    s.door.proc = -1.7976931348623157e308;
    s.gear.proc = 0.00005;  // halfway in text, just above it in binary
    const auto lines = Save(s);
    ASSERT_GE(lines.size(), 3u);
    const std::string door = lines[1];
    EXPECT_EQ(door.rfind("CARGODOOR -2147483648 -179769313486231570", 0), 0u) << door;
    EXPECT_EQ(door.substr(door.size() - 5), ".0000");
    // The sign is part of the prefix; then come 309 digits and the five characters of ".0000".
    EXPECT_EQ(door.size(), std::string("CARGODOOR -2147483648 -").size() + 309 + 5);
    // Four decimals are written, and 0.00005 lies just above the halfway point, so it rounds up to
    // 0.0001.
    EXPECT_EQ(lines[2], "GEAR 0 0.0001");
}

// ---------------------------------------------------------------- hostile blocks

/// True when the line, up to a zero byte, begins with one of the module's keys in any case.
bool BeginsWithAKey(const std::string& line) {
    static const char* const keys[] = {"CONFIGURATION", "CARGODOOR", "GEAR", "SRB_IGNITION_TIME", "SAT_JETTISONED",
                                       "SAT_OFS_X", "SAT_OFS_Y", "SAT_OFS_Z", "SAT_NAME", "SAT_MESH", "ARM_SH_P",
                                       "ARM_SH_Y", "ARM_EL_P", "ARM_WR_P", "ARM_WR_Y", "ARM_WR_R", "SAT_GRAPPLED",
                                       "SAT_GRAPPLE", "SAT_NMESH"};
    // Building from c_str() cuts the line at its first zero byte, so a line that starts with one
    // becomes empty and matches no key.
    const std::string c(line.c_str());
    for (const char* k : keys) {
        const std::size_t n = std::strlen(k);
        if (c.size() < n) continue;
        bool same = true;
        // Lower-case ASCII letters are raised by subtracting 32, so 'c' (99) becomes 'C' (67).
        // Other bytes are compared as they are, which keeps the result independent of the locale.
        for (std::size_t i = 0; i < n && same; ++i) same = (c[i] >= 'a' && c[i] <= 'z' ? c[i] - 32 : c[i]) == k[i];
        if (same) return true;
    }
    return false;
}

void ExpectSaneRecord(const ShuttleVessel& s) {
    // The search is bounded by the buffer's size, so a missing terminator is reported without
    // reading past the array. It should come before anything that treats the names as C strings.
    EXPECT_NE(std::memchr(s.payload.className, 0, sizeof s.payload.className), nullptr);
    EXPECT_NE(std::memchr(s.payload.mesh, 0, sizeof s.payload.mesh), nullptr);
}

TEST_F(Scenario, LongTokensEmptyLinesAndBinaryBytesAreHarmless) {
    std::string binary;
    // Starts at 1, leaving out the zero byte, which has its own two lines in the block. Those pass
    // an explicit length, as a plain literal would end at the zero.
    for (int b = 1; b < 256; ++b) binary += static_cast<char>(b);
    const std::string digits(100000, '9');
    const std::vector<std::string> block = {
        "",
        " ",
        "CONFIGURATION",
        "CARGODOOR",
        "GEAR ",
        "SAT_GRAPPLE",
        "SAT_GRAPPLE 1",
        "SAT_NAME " + std::string(100000, 'x'),
        "SAT_MESH" + std::string(100000, 'y'),
        "ARM_SH_P " + digits,
        "ARM_SH_Y 0." + digits,
        "ARM_EL_P " + digits + "e-99999",
        "CONFIGURATION " + digits,
        "SAT_NMESH -" + digits,
        "SAT_GRAPPLE " + std::string(100000, ' ') + "1 2 3",
        "SAT_OFS_X " + std::string(100000, '-'),
        std::string(100000, 'Q'),
        "SAT_NAME " + binary,
        "SAT_MESH \x01\x02\xff",
        binary,
        std::string("GEAR 3\0 0.5", 11),
        std::string("\0SAT_NMESH 9", 12),
        "SRB_IGNITION_TIME nan(0x7ff)",
        "SAT_OFS_Y infinity",
        "SAT_OFS_Z -nan",
    };
    auto& s = NewShuttle();
    Load(s, block);
    ExpectSaneRecord(s);
    EXPECT_EQ(std::string(s.payload.mesh), "\x01\x02\xff");
    EXPECT_EQ(s.arm.angle[0], 0) << "out of range";
    EXPECT_EQ(s.arm.angle[1], 1) << "a long mantissa rounds to the nearest double";
    // A hundred thousand nines are almost 10 to the power 100000; times 10 to the power -99999
    // that rounds to 10. Digits and exponent must be weighed together, or the value would
    // overflow.
    EXPECT_EQ(s.arm.angle[2], 10);
    // Reading stops at the zero byte, so the status 3 is taken and the 0.5 behind it is never
    // seen.
    EXPECT_EQ(s.gear.status, corvanta::MechOpening);
    EXPECT_EQ(s.payload.grapplePos.x - s.payload.offset.x, 1);
    std::size_t toHost = 0;
    // Adds one for each line that begins with no key. Lines with a key and a bad value are not
    // counted, because the module consumes them as well.
    for (const auto& l : block) toHost += !BeginsWithAKey(l);
    EXPECT_EQ(CallsOf("ParseScenarioLine").size(), toHost);
    EXPECT_FALSE(Save(s).empty());
}

TEST_F(Scenario, RandomBlocksNeverBreakTheRecord) {
    // A fixed seed makes the blocks the same in each run, so a failing round can be repeated.
    std::mt19937 rng(20240611);
    const std::vector<std::string> heads = {"CONFIGURATION", "cargodoor", "Gear", "SRB_IGNITION_TIME", "SAT_JETTISONED",
                                            "SAT_OFS_X", "sat_ofs_y", "SAT_OFS_Z", "SAT_NAME", "SAT_MESH", "ARM_SH_P",
                                            "ARM_SH_Y", "ARM_EL_P", "ARM_WR_P", "ARM_WR_Y", "ARM_WR_R", "SAT_GRAPPLED",
                                            "SAT_GRAPPLE", "SAT_NMESH", "POS", "", "SAT_", "ARM"};
    const std::vector<std::string> values = {"", " ", " 0", " 1", " 2", " 3", " -1", " 0.5", " 1e308", " -1e-320",
                                             " nan", " inf", " -inf", " 1 0.25", " 3 nan", " 1 2 3", " + 1", " 0x1p4",
                                             " 2147483647", " -2147483649", "\t\t7"};
    auto randomBytes = [&](std::size_t n) {
        std::string b;
        for (std::size_t i = 0; i < n; ++i) b += static_cast<char>(rng() % 256);
        return b;
    };
    for (int round = 0; round < 1500; ++round) {
        std::vector<std::string> block;
        const int n = static_cast<int>(rng() % 30);
        for (int i = 0; i < n; ++i) {
            std::string line = heads[rng() % heads.size()];
            switch (rng() % 4) {
                case 0: line += values[rng() % values.size()]; break;
                case 1: line += randomBytes(rng() % 40); break;
                // Up to 599 equal digits, enough to pass both the 255-character name limit and the
                // range of an int.
                case 2: line += " " + std::string(rng() % 600, static_cast<char>('0' + rng() % 10)); break;
                default: line += values[rng() % values.size()] + values[rng() % values.size()];
            }
            block.push_back(line);
        }
        auto& s = NewShuttle("Kite" + std::to_string(round));
        Load(s, block);
        ExpectSaneRecord(s);
        std::size_t toHost = 0;
        for (const auto& l : block) toHost += !BeginsWithAKey(l);
        EXPECT_EQ(CallsOf("ParseScenarioLine").size(), toHost);
        EXPECT_FALSE(Save(s).empty());
        // Prints the block that failed and stops. The failure state stays set, so going on would
        // print the lines of every later round too.
        if (HasFailure()) {
            for (const auto& l : block) ADD_FAILURE() << "line: " << l;
            break;
        }
        // Ends the instance and takes it off the fixture's list in the same round, so that 1500
        // vessels do not pile up and the list keeps no ended one.
        kvcExit(shuttles.back());
        shuttles.pop_back();
    }
}

}  // namespace
