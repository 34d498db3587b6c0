// Boosters and tank leaving the stack: names, classes, the states they take
// from the shuttle's frame, and the stack's next configuration.
#include "StagingFixture.h"

#include "base/Vec.h"
#include "support/Figures.h"

#include <algorithm>

namespace {

using namespace corvanta;

using Separation = StagingFixture;

// The expected states are worked out from a copy of the shuttle's status taken beforehand, because
// separation moves the centre of mass. At 127.5 s the profile is half a second into its last
// interval, 127 to 136 s: the thrust fraction is 0.15 × 8.5 / 9 = 0.1416667 and the propellant
// 0.00563 × 8.5 / 9 = 0.0053172.
TEST_F(Separation, BoostersLeaveBesideTheStackWithTheProfilesLevels) {
    auto& s = Shuttle(ConfigBoost);
    // Non-zero, so that the zero checked after the separation is known to have been written.
    Host(s).thrustMod = 123456;
    const VESSELSTATUS before = Host(s).status;  // the status GetStatus starts from
    const VECTOR3 comBefore = Host(s).comShift;

    s.staging.SeparateBoosters(127.5);

    const auto creates = CallsOf("Create");
    ASSERT_EQ(creates.size(), 2u) << RecordText();
    EXPECT_EQ(Arg<std::string>(creates[0], 0), "Kite-SRB1");
    EXPECT_EQ(Arg<std::string>(creates[1], 0), "Kite-SRB2");
    for (const auto& c : creates) EXPECT_EQ(Arg<std::string>(c, 1), "Corvanta_SRB");

    const VESSELSTATUS b1 = Created(creates[0]), b2 = Created(creates[1]);
    EXPECT_VEC_NEAR(b1.pos, Place(before, figures::PAD_SRB1_OFS), 1e-9);
    EXPECT_VEC_NEAR(b2.pos, Place(before, figures::PAD_SRB2_OFS), 1e-9);
    // The boosters are pushed apart sideways, in mirrored directions, and both downwards, in the
    // shuttle's frame before it is turned into the velocity.
    EXPECT_VEC_NEAR(b1.vel, Push(before, before.vel, {3, -3, 0}), 1e-9);
    EXPECT_VEC_NEAR(b2.vel, Push(before, before.vel, {-3, -3, 0}), 1e-9);
    EXPECT_VEC_NEAR(b1.angvel, (VECTOR3{before.angvel.x - 0.1, before.angvel.y - 0.1, before.angvel.z}), 1e-15);
    EXPECT_VEC_NEAR(b2.angvel, (VECTOR3{before.angvel.x + 0.1, before.angvel.y - 0.1, before.angvel.z}), 1e-15);
    EXPECT_EQ(b1.orient, before.orient);
    // The second booster is the first turned half a revolution about its long axis. The comparison
    // is exact, so the value of pi must have these same digits.
    EXPECT_EQ(b2.orient, (VECTOR3{before.orient.x, before.orient.y, before.orient.z + 3.14159265359}));
    for (const VESSELSTATUS& b : {b1, b2}) {
        EXPECT_NEAR(b.propellant, 0.0053172, 1e-7);
        EXPECT_NEAR(b.main_level, 0.1416667, 1e-7);
        EXPECT_EQ(b.next_level, before.next_level);
        EXPECT_EQ(b.flags, before.flags);
    }
    EXPECT_EQ(b1.propellant, b2.propellant);
    EXPECT_EQ(b1.main_level, b2.main_level);

    EXPECT_EQ(Host(s).thrustMod, 0);
    EXPECT_EQ(s.staging.config, ConfigTank);
    EXPECT_EQ(Host(s).size, 28.8);
    EXPECT_EQ(Ops().back(), "ShiftCentreOfMass") << RecordText();
    // Written as differences because the match is exact and 6.22 - 5.79 in doubles need not equal
    // the literal 0.43. The shift makes up for the shuttle mesh changing its offset between the
    // two configurations, so the shuttle does not jump.
    EXPECT_EQ(Arg<VECTOR3>(Calls().back(), 0), (VECTOR3{0 - 0, 6.22 - 5.79, -7.795 - (-9.185)}));
    EXPECT_VEC_NEAR(Sub(Host(s).comShift, comBefore), (VECTOR3{0, 0.43, 1.39}), 1e-12);
}

// The boosters' places are offsets in the pad layout's frame. Creating them after the tank set-up
// and its shift would place them from the wrong origin.
TEST_F(Separation, BoostersLeaveBeforeTheTankSetUp) {
    auto& s = Shuttle(ConfigBoost);
    s.staging.SeparateBoosters(10);
    const auto ops = Ops();
    const auto firstSetUp = std::find(ops.begin(), ops.end(), "SetSize") - ops.begin();
    // Turns a reverse search into a forward index: with six calls and the last Create at index 2,
    // rend minus the iterator is 3, less 1 gives 2.
    const auto lastCreate = ops.rend() - std::find(ops.rbegin(), ops.rend(), "Create") - 1;
    EXPECT_LT(lastCreate, firstSetUp) << RecordText();
}

TEST_F(Separation, TankLeavesBelowTheShuttleWithItsPropellantAndEnginesOff) {
    auto& s = Shuttle(ConfigTank);
    Host(s).fuelMass = 0.375 * 719115;
    const VESSELSTATUS before = Host(s).status;
    // Read before the separation, since the shuttle-alone set-up changes both the capacity and,
    // with the payload aboard, the fuel.
    const double level = Host(s).PropellantLevel();
    const VECTOR3 comBefore = Host(s).comShift;

    s.staging.SeparateTank();

    const auto creates = CallsOf("Create");
    ASSERT_EQ(creates.size(), 1u) << RecordText();
    EXPECT_EQ(Arg<std::string>(creates[0], 0), "Kite-Tank");
    EXPECT_EQ(Arg<std::string>(creates[0], 1), "Corvanta_Tank");
    const VESSELSTATUS tank = Created(creates[0]);
    EXPECT_VEC_NEAR(tank.pos, Place(before, figures::TANKCFG_TANK_OFS), 1e-9);
    EXPECT_VEC_NEAR(tank.vel, Push(before, before.vel, {0, -2, 0}), 1e-9);
    // The pitch rate is replaced by -0.02, not added to, while the other two rates carry over from
    // the shuttle.
    EXPECT_EQ(tank.angvel, (VECTOR3{-0.02, before.angvel.y, before.angvel.z}));
    EXPECT_EQ(tank.orient, before.orient);
    EXPECT_EQ(tank.propellant, level);
    EXPECT_EQ(tank.main_level, 0);
    EXPECT_EQ(tank.next_level, 0);

    EXPECT_EQ(s.staging.config, ConfigShuttle);
    EXPECT_EQ(Ops().back(), "ShiftCentreOfMass") << RecordText();
    // Alone, the shuttle's mesh sits at the origin, so the shift is its whole offset in the tank
    // configuration.
    EXPECT_EQ(Arg<VECTOR3>(Calls().back(), 0), figures::TANKCFG_SHUTTLE_OFS);
    EXPECT_VEC_NEAR(Sub(Host(s).comShift, comBefore), TANKCFG_SHUTTLE_OFS, 1e-12);
}

// A shuttle name too long for the buffer is cut; the whole suffix stays.
TEST_F(Separation, LongShuttleNamesAreCutSoThatTheSuffixFits) {
    char letter = 'A';  // names cut to the same length must still differ
    // Lengths far from and close around the limit. The suffixes are four or five characters long,
    // so the cut falls one character later for -Sat and -MMU than for the others.
    for (std::size_t length : {1u, 249u, 250u, 251u, 252u, 255u, 256u, 300u, 1000u}) {
        const std::string shuttle(length, letter++);
        auto& s = Shuttle(ConfigBoost, shuttle);
        s.staging.SeparateBoosters(50);
        // Leaves the shuttle alone, the state in which payload and EVA requests are handled.
        s.staging.SeparateTank();
        s.staging.sepRequest = s.staging.evaRequest = true;
        s.staging.HandleShuttleRequests();
        const auto creates = CallsOf("Create");
        ASSERT_EQ(creates.size(), 5u) << length;
        const char* suffixes[] = {"-SRB1", "-SRB2", "-Tank", "-Sat", "-MMU"};
        for (std::size_t i = 0; i < 5; ++i) {
            const std::string suffix = suffixes[i];
            const std::string expected = shuttle.substr(0, NAME_SIZE - 1 - suffix.size()) + suffix;
            EXPECT_EQ(Arg<std::string>(creates[i], 0), expected) << length << " " << suffix;
        }
        EXPECT_EQ(world.focus, world.FindByName(Arg<std::string>(creates[4], 0).c_str())) << length;
        ClearCalls();
    }
}

}  // namespace
