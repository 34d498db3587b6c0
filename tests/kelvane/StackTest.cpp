// The stack's saved lines read into named quantities: a block as the module
// saves it, values that do not read, the last line of a key, and another
// class's block, which reads as nothing whatever keys it shares.
#include "kelvane/stack/StackState.h"

#include <gtest/gtest.h>

#include <cmath>

using kelvane::stack::ReadStackLines;
using kelvane::stack::StackState;

namespace {

constexpr double PI = 3.141592653589793;

// Values are compared exactly where their text reads to the same double as the literal beside
// them; only the joints, turned from radians into degrees, need a tolerance.
TEST(StackState, ABlockAsTheModuleSavesItReadsIntoItsQuantities) {
    const StackState s = ReadStackLines({
        "CONFIGURATION 1", "SRB_IGNITION_TIME 12.5", "CARGODOOR 3 0.4000", "GEAR 0 0.0000", "SAT_OFS_X 0",
        "SAT_OFS_Y 0", "SAT_OFS_Z 0", "ARM_SH_P 0.174532925199433", "ARM_SH_Y 0", "ARM_EL_P -0.0174532925199433",
        "ARM_WR_P 0", "ARM_WR_Y 0", "ARM_WR_R 3.5", "SAT_JETTISONED 0", "SAT_NAME sts_sat", "SAT_MESH sts_sat",
        "SAT_NMESH 12", "SAT_GRAPPLE 0 1 2", "SAT_GRAPPLED 1",
    });
    EXPECT_TRUE(s.present);
    EXPECT_EQ(s.config, 1);
    EXPECT_EQ(s.sinceIgnition, 12.5);
    EXPECT_TRUE(s.BoostersBurning());
    EXPECT_EQ(s.doors.status, 3);
    EXPECT_EQ(s.doors.position, 0.4);
    EXPECT_EQ(s.gear.status, 0);
    EXPECT_EQ(s.gear.position, 0);
    // ARM_SH_P is saved in radians with 15 digits: 0.174532925199433 * 180 / PI is 10 only up to
    // rounding.
    EXPECT_NEAR(s.joints[0] * 180 / PI, 10, 1e-12);
    EXPECT_EQ(s.joints[1], 0);
    EXPECT_NEAR(s.joints[2] * 180 / PI, -1, 1e-12);
    // The joints keep the order SH_P, SH_Y, EL_P, WR_P, WR_Y, WR_R, so index 5 is the wrist's last
    // angle, still in radians as saved.
    EXPECT_EQ(s.joints[5], 3.5);
    EXPECT_EQ(s.grappled, 1);
    EXPECT_EQ(s.released, 0);
}

// Unknown is -1 for whole numbers and NaN for real ones, so neither can pass for a saved 0.
TEST(StackState, ValuesThatDoNotReadAreUnknownAndTheLastLineOfAKeyCounts) {
    const StackState s = ReadStackLines({
        "CONFIGURATION 0", "CONFIGURATION 2.5", "SRB_IGNITION_TIME 3 s", "CARGODOOR 3", "GEAR x 0.5",
        "ARM_SH_P nan", "ARM_SH_Y inf", "ARM_EL_P 1e999", "ARM_WR_P", "ARM_WR_Y 1,5", "ARM_WR_R 0.5",
        "ARM_WR_R -0.25", "SAT_GRAPPLED 2", "SAT_JETTISONED",
    });
    EXPECT_TRUE(s.present);  // a configuration line, whatever its value
    // The later line counts even though 2.5 is no whole number: the result is unknown, not the 0
    // of the line before.
    EXPECT_EQ(s.config, -1);
    EXPECT_TRUE(std::isnan(s.sinceIgnition));
    // The two fields of a mechanism fail separately: a missing position leaves the status 3, and
    // the gear's unreadable status leaves its position 0.5.
    EXPECT_EQ(s.doors.status, 3);
    EXPECT_TRUE(std::isnan(s.doors.position));
    EXPECT_EQ(s.gear.status, -1);
    EXPECT_EQ(s.gear.position, 0.5);
    // In order: nan, inf, a number too large for a double, no value at all, and a decimal comma.
    for (int j = 0; j < 5; ++j) EXPECT_TRUE(std::isnan(s.joints[j])) << "joint " << j;
    EXPECT_EQ(s.joints[5], -0.25);
    // A 2 reads as 0, not as unknown; the key without a value below is what gives -1.
    EXPECT_EQ(s.grappled, 0);
    EXPECT_EQ(s.released, -1);
    // A surplus third field spoils the position but not the status, and the configuration may come
    // after the lines it governs.
    const StackState three = ReadStackLines({"CARGODOOR 2 0.5 1", "CONFIGURATION 3"});
    EXPECT_EQ(three.config, 3);
    EXPECT_EQ(three.doors.status, 2);
    EXPECT_TRUE(std::isnan(three.doors.position));
}

TEST(StackState, AnotherClassesBlockReadsAsNothing) {
    // No shared key, shared keys without a configuration line, and a configuration key with no
    // value.
    for (const std::vector<std::string>& lines : std::vector<std::vector<std::string>>{
             {"ANTENNA 0.25 1"},
             {"GEAR 3 0.5000", "CARGODOOR 1 1.0000", "ARM_SH_P 1", "SAT_GRAPPLED 1", "SRB_IGNITION_TIME 4"},
             {"CONFIGURATION", "GEAR 3 0.5000"},
         }) {
        const StackState s = ReadStackLines(lines);
        EXPECT_FALSE(s.present) << lines.front();
        EXPECT_EQ(s.config, -1);
        EXPECT_EQ(s.doors.status, -1);
        EXPECT_EQ(s.gear.status, -1);
        EXPECT_TRUE(std::isnan(s.joints[0]));
        EXPECT_EQ(s.grappled, -1);
        EXPECT_FALSE(s.BoostersBurning());
        EXPECT_EQ(s.MechanismAnimations(), 0);
    }
}

// Only the configuration of the boosters' burn saves the time since
// ignition; the gear registers its animation with the shuttle alone, the
// doors in every configuration.
TEST(StackState, TheConfigurationDecidesTheBurnAndTheGearsAnimation) {
    struct Case {
        int config;
        bool ignition;
        int door, gear;
        bool burning;
        int animations;
    };
    // Statuses 2 and 3 count as moving, 0 and 1 do not. Door 3 with gear 2 gives 2 animations in
    // configuration 3 but 1 in configuration 2, where the gear is left out.
    const Case cases[] = {
        {1, true, 0, 0, true, 0},   {0, true, 0, 0, false, 0},  {1, false, 0, 0, false, 0},
        {2, true, 3, 2, false, 1},  {3, false, 3, 2, false, 2}, {3, false, 1, 3, false, 1},
        {1, true, 2, 3, true, 1},   {7, true, 3, 3, false, 1},  {0, false, 1, 0, false, 0},
    };
    for (const Case& c : cases) {
        std::vector<std::string> lines = {"CONFIGURATION " + std::to_string(c.config),
                                          "CARGODOOR " + std::to_string(c.door) + " 0.5000",
                                          "GEAR " + std::to_string(c.gear) + " 0.5000"};
        // Appended last so that lines[0] to lines[2] in the messages stay the same; without it
        // configuration 1 alone does not count as burning.
        if (c.ignition) lines.push_back("SRB_IGNITION_TIME 1.5");
        const StackState s = ReadStackLines(lines);
        EXPECT_EQ(s.BoostersBurning(), c.burning) << lines[0] << ", " << lines[1] << ", " << lines[2];
        EXPECT_EQ(s.MechanismAnimations(), c.animations) << lines[0] << ", " << lines[1] << ", " << lines[2];
    }
}

}  // namespace
