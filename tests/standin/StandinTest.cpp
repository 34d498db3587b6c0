// The recording host itself: what a test relies on when it reads the record.
#include "support/StandinFixture.h"

#include "host/KeyCodes.h"

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace {

using Standin = StandinFixture;
namespace keys = kelvane::keys;

TEST_F(Standin, GettersAnswerWhatTheLastSetterGave) {
    VESSEL v(world.AddVessel("Kite", "Corvanta"), 1);
    v.SetEmptyMass(1000);
    v.SetMaxFuelMass(500);
    v.SetFuelMass(200);
    // Total mass is the empty mass plus the fuel aboard: 1000 + 200.
    EXPECT_EQ(v.GetMass(), 1200);
    v.SetFuelMass(900);  // no more than the capacity
    // Of the 900 asked for, 500 counts, so the total is 1000 + 500 and not 1900.
    EXPECT_EQ(v.GetMass(), 1500);
    v.SetCW(1, 2, 3, 4);
    double a, b, c, d;
    v.GetCW(a, b, c, d);
    EXPECT_EQ((std::vector<double>{a, b, c, d}), (std::vector<double>{1, 2, 3, 4}));
    EXPECT_STREQ(v.GetName(), "Kite");
}

TEST_F(Standin, RecordsEveryCallInOrderWithArgumentsAndResult) {
    VESSELHANDLE h = world.AddVessel("Kite", "Corvanta");
    VESSEL v(h, 1);
    v.SetSize(30);
    VECTOR3 ofs{1, 2, 3};
    EXPECT_EQ(v.AddMesh("Corvanta", &ofs), 0u);
    EXPECT_EQ(v.AddMesh("Corvanta_tank", &ofs), 1u);
    // The VESSEL constructor is itself a recorded call, while AddVessel on the world is not, so
    // the second AddMesh stands at index 3. ASSERT ends the test here if the record is shorter,
    // before Calls()[3] reads past it.
    ASSERT_EQ(Ops(), (std::vector<std::string>{"VESSEL", "SetSize", "AddMesh", "AddMesh"}));
    const auto& add = Calls()[3];
    EXPECT_EQ(add.vessel, h);
    EXPECT_EQ(Arg<std::string>(add, 0), "Corvanta_tank");
    EXPECT_EQ(Arg<VECTOR3>(add, 1), ofs);
    // The result is held as a long long whatever integer type the call returned; std::get throws
    // if another type is asked for.
    EXPECT_EQ(std::get<long long>(add.ret), 1);
}

TEST_F(Standin, RotationsAccumulatePerMeshGroup) {
    VESSELHANDLE h = world.AddVessel("Kite", "Corvanta");
    VESSEL v(h, 1);
    VISUALHANDLE vis = world.CreateVisual(h);
    // Both calls pass the same half turn value about the same point and axis, so the group must
    // end at 0.5 + 0.5 = 1.0 rad. 0.5f is exact in binary, which lets the check below use a
    // tolerance as tight as 1e-12.
    MESHGROUP_TRANSFORM mt{{-2.8, 1.35, 0}, {0, 0, 1}, 0.5f, 0, 91, TRANSFORM_ROTATE};
    v.MeshgroupTransform(vis, mt);
    v.MeshgroupTransform(vis, mt);
    const auto expected = standin::Pose::Rotation({-2.8, 1.35, 0}, {0, 0, 1}, 1.0);
    EXPECT_LT(world.FindVisual(vis)->GroupPose(0, 91).Distance(expected), 1e-12);
    // The neighbouring group shows that the turn reached group 91 alone.
    EXPECT_TRUE(world.FindVisual(vis)->GroupPose(0, 90).IsIdentity());
    EXPECT_FALSE(v.MeshgroupTransform(nullptr, mt));  // no visual: nothing to turn
}

TEST_F(Standin, DelayedKeyTakesAFreshPressThenOneRepeatPerInterval) {
    world.simt = 10;
    // No key was pressed before this: the first question about a key is accepted, and starts the
    // interval at 10.
    EXPECT_TRUE(kapiAcceptDelayedKey(keys::KEY_G, 1));
    world.simt = 10.5;
    // Only 0.5 of the interval of 1 has passed.
    EXPECT_FALSE(kapiAcceptDelayedKey(keys::KEY_G, 1));
    world.simt = 11;
    // 11 - 10 is exactly the interval, which is enough: the limit is inclusive.
    EXPECT_TRUE(kapiAcceptDelayedKey(keys::KEY_G, 1));
    // The clock stays at 11, so the next acceptance can come only from the fresh press and not
    // from time passed.
    world.PressKey(keys::KEY_G);
    EXPECT_TRUE(kapiAcceptDelayedKey(keys::KEY_G, 1));
    // The switch wins even over a fresh press, which was accepted just above.
    world.refuseDelayedKeys = true;
    world.PressKey(keys::KEY_G);
    EXPECT_FALSE(kapiAcceptDelayedKey(keys::KEY_G, 1));
}

TEST_F(Standin, ScenarioBlocksAreReadAndWrittenLineByLine) {
    KvScenario in({"CONFIGURATION 3", "GEAR 1 0.5"});
    char* line = nullptr;
    ASSERT_TRUE(kapiReadScenario_nextline(in.Handle(), line));
    EXPECT_STREQ(line, "CONFIGURATION 3");
    ASSERT_TRUE(kapiReadScenario_nextline(in.Handle(), line));
    // Two lines were given, so the third read reports the end of the block.
    EXPECT_FALSE(kapiReadScenario_nextline(in.Handle(), line));

    KvScenario out;
    kapiWriteScenario_int(out.Handle(), "CONFIGURATION", 3);
    kapiWriteScenario_float(out.Handle(), "SAT_OFS_Y", 0.1);
    kapiWriteScenario_vec(out.Handle(), "SAT_GRAPPLE", {0, 1, 3});
    kapiWriteScenario_string(out.Handle(), "CARGODOOR", "1 1.0000");
    // Each entry is the key, a space and the value. Numbers take their short form, 0.1, while a
    // string is kept as given, so 1.0000 does not lose its zeros.
    EXPECT_EQ(out.out, (std::vector<std::string>{"CONFIGURATION 3", "SAT_OFS_Y 0.1", "SAT_GRAPPLE 0 1 3",
                                                 "CARGODOOR 1 1.0000"}));
}

// A save over the last one tells whether any line changed, and ends with the new lines only.
TEST_F(Standin, ABlockSavedOverTellsWhetherItsLinesChanged) {
    KvScenario block;
    // One block serves every save, so each is compared with the one before it. Overwrite must come
    // before the first line is written and Overwritten after the last, since only then is it known
    // whether old lines are left over.
    const auto save = [&](std::initializer_list<std::pair<const char*, const char*>> lines) {
        block.Overwrite();
        for (const auto& [key, value] : lines) kapiWriteScenario_string(block.Handle(), key, value);
        return block.Overwritten();
    };
    // The first save has nothing to match, so its lines count as a change.
    EXPECT_TRUE(save({{"CONFIGURATION", "3"}, {"GEAR", "1 0.5"}}));
    EXPECT_FALSE(save({{"CONFIGURATION", "3"}, {"GEAR", "1 0.5"}}));
    EXPECT_TRUE(save({{"CONFIGURATION", "3"}, {"GEAR", "1 0.6"}}));
    // The comparison is of whole lines: "GEAR" with "1 0.6" and "GEAR 1" with "0.6" both give
    // "GEAR 1 0.6".
    EXPECT_FALSE(save({{"CONFIGURATION", "3"}, {"GEAR 1", "0.6"}}));  // the same text
    EXPECT_TRUE(save({{"CONFIGURATION", "3"}, {"GEARS", "1 0.6"}}));
    EXPECT_TRUE(save({{"CONFIGURATION", "3"}, {"GEARS", "1 0.6"}, {"SAT_NAME", "a long payload name"}}));
    // The line that remains is unchanged; the two that are gone make the difference.
    EXPECT_TRUE(save({{"CONFIGURATION", "3"}}));
    EXPECT_EQ(block.out, std::vector<std::string>{"CONFIGURATION 3"});
    // Lines dropped by the save before no longer count.
    EXPECT_FALSE(save({{"CONFIGURATION", "3"}}));
    EXPECT_TRUE(save({{"CONFIGURATION", "3"}, {"SAT_NAME", "a long payload name, longer than before"}}));
    EXPECT_EQ(block.out, (std::vector<std::string>{"CONFIGURATION 3", "SAT_NAME a long payload name, longer than before"}));
    // Saving nothing over two lines is a change too, and leaves the block empty.
    EXPECT_TRUE(save({}));
    EXPECT_TRUE(block.out.empty());
}

TEST_F(Standin, CreateCanBeRefused) {
    VESSELSTATUS st{};
    EXPECT_NE(VESSEL::Create("Kite-Sat", "sts_sat", st), nullptr);
    world.failCreate = true;
    EXPECT_EQ(VESSEL::Create("Kite-MMU", "Velmora_MMU", st), nullptr);
    // A refused vessel must not be found by its name afterwards either.
    EXPECT_EQ(kapiGetVesselByName("Kite-MMU"), nullptr);
}

// A name already in the world gets no second vessel, and the refusal is told.
TEST_F(Standin, CreateRefusesANameAlreadyTaken) {
    VESSELSTATUS st{};
    const VESSELHANDLE first = VESSEL::Create("Kite-SRB1", "Corvanta_SRB", st);
    ASSERT_NE(first, nullptr);
    std::string refused;
    world.onCreateRefused = [&](const std::string& name, const std::string& cls) { refused = name + " " + cls; };
    EXPECT_EQ(VESSEL::Create("Kite-SRB1", "Corvanta_SRB", st), nullptr);
    EXPECT_EQ(refused, "Kite-SRB1 Corvanta_SRB");
    // The refusal leaves the world as it was: one vessel, and the name still leads to the first
    // handle.
    EXPECT_EQ(world.Vessels().size(), 1u);
    EXPECT_EQ(kapiGetVesselByName("Kite-SRB1"), first);
}

}  // namespace
