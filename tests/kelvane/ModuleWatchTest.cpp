// The timeline's watch of a plug-in vessel's lines: the stack's events in
// its own words, stamped with the time the lines give, and another class's
// animations merely starting and ending, whatever keys its lines share with
// the stack's; a held key told in one line.
#include "kelvane/timeline/ModuleWatch.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <sstream>

using namespace kelvane;

namespace {

TEST(ModuleWatch, TheStacksEventsAreToldInItsWordsAtTheTimeTheLinesGive) {
    std::ostringstream out;
    Timeline timeline(&out);
    ModuleWatch watch;
    const std::vector<std::string> pad = {"CONFIGURATION 0", "CARGODOOR 0 0.0000", "GEAR 0 0.0000", "ARM_SH_P 0"};
    watch.Baseline(pad, 0);
    EXPECT_EQ(watch.Config(), 0);
    // Ignition 0.25 s before the look.
    watch.Compare({"CONFIGURATION 1", "SRB_IGNITION_TIME 0.25", "CARGODOOR 0 0.0000", "GEAR 0 0.0000", "ARM_SH_P 0"},
                  0, 10, "Kite", timeline);
    // The doors start opening: their animation is not the arm's.
    watch.Compare({"CONFIGURATION 3", "CARGODOOR 3 0.1000", "GEAR 0 0.0000", "ARM_SH_P 0"}, 1, 20, "Kite", timeline);
    // One animation more is the arm's; it ends with the shoulder 10 degrees up.
    watch.Compare({"CONFIGURATION 3", "CARGODOOR 3 0.2000", "GEAR 0 0.0000", "ARM_SH_P 0"}, 2, 21, "Kite", timeline);
    watch.Compare({"CONFIGURATION 3", "CARGODOOR 3 0.3000", "GEAR 0 0.0000", "ARM_SH_P 0.174532925199433"}, 1, 22,
                  "Kite", timeline);
    EXPECT_EQ(out.str(),
              "     9.750  Kite: configuration 0 -> 1 (boosters burning)\n"
              "    20.000  Kite: configuration 1 -> 3 (shuttle alone)\n"
              "    20.000  Kite: payload bay doors opening\n"
              "    21.000  Kite: arm motion starts\n"
              "    22.000  Kite: arm motion ends: SH_P 0.0 -> 10.0 deg\n");
    ASSERT_EQ(timeline.Marks().size(), 3u);
    EXPECT_EQ(timeline.Marks()[0].t, 9.75);
    EXPECT_EQ(timeline.Marks()[0].label, "ignition");
    EXPECT_EQ(timeline.Marks()[1].label, "tank separation");
    EXPECT_EQ(timeline.Marks()[2].label, "doors opening");
    const MechanismSample m = watch.Mechanisms();
    EXPECT_EQ(watch.Config(), 3);
    EXPECT_EQ(m.door, 0.3);
    EXPECT_NEAR(m.joints[0], 10, 1e-12);
    EXPECT_TRUE(std::isnan(m.grappled));
}

TEST(ModuleWatch, AnotherClassesAnimationsOnlyStartAndEnd) {
    std::ostringstream out;
    Timeline timeline(&out);
    ModuleWatch watch;
    watch.Baseline({"GEAR 0 0.0000", "CARGODOOR 0 0.0000", "ANTENNA 0 1"}, 0);
    watch.Compare({"GEAR 3 0.5000", "CARGODOOR 3 0.5000", "SAT_GRAPPLED 1", "ANTENNA 0.5 1"}, 1, 1, "Pip", timeline);
    watch.Compare({"GEAR 1 1.0000", "CARGODOOR 1 1.0000", "SAT_JETTISONED 1", "ANTENNA 1 1"}, 0, 2, "Pip", timeline);
    EXPECT_EQ(out.str(), "     1.000  Pip: animation starts\n     2.000  Pip: animation ends\n");
    EXPECT_TRUE(timeline.Marks().empty());
    EXPECT_EQ(watch.Config(), -1);
    const MechanismSample m = watch.Mechanisms();
    EXPECT_TRUE(std::isnan(m.door) && std::isnan(m.gear) && std::isnan(m.joints[0]) && std::isnan(m.released));
}

// A held key, scripted as the mission drives the watch: the looks (lines and
// animation count), the hold's start, its repeats taken, its let-go, the run's end.
struct Act {
    enum Kind { Look, Press, Repeat, LetGo, RunEnds } kind;
    double t;
    std::vector<std::string> lines = {};
    int animations = 0;
};

// The wrist pitch's line at `deg` degrees, as the module saves it (radians).
std::string WristAt(double deg) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "ARM_WR_P %.15g", deg * 3.141592653589793 / 180);
    return buf;
}

TEST(ModuleWatch, AHeldKeyIsOneLineWhenItIsLetGo) {
    const std::vector<int> key4 = {0x05};  // the scan code of 4
    const std::string stack = "CONFIGURATION 3";
    struct Case {
        const char* what;
        std::vector<std::string> baseline;
        std::vector<Act> acts;
        std::string timeline;
    };
    const Case cases[] = {
        {"the wrist, let go in its last step: told once the arm is at rest",
         {stack, WristAt(0)},
         {{Act::Press, 10},
          {Act::Look, 10, {stack, WristAt(0)}, 1},
          {Act::Look, 10.04, {stack, WristAt(0.1)}, 0},
          {Act::Repeat, 10.11},
          {Act::Look, 10.11, {stack, WristAt(0.1)}, 1},
          {Act::Look, 10.15, {stack, WristAt(0.2)}, 0},
          {Act::Repeat, 10.97},
          {Act::Look, 10.97, {stack, WristAt(0.2)}, 1},
          {Act::LetGo, 11},
          {Act::Look, 11.01, {stack, WristAt(0.3)}, 0}},
         "    11.010  Kite: key 4 held 1 s: WR_P 0.0 -> 0.3 deg\n"},
        {"the doors' key, no joint moved: its repeats, and the doors in their own words",
         {stack, "CARGODOOR 0 0.0000", WristAt(0)},
         {{Act::Press, 20},
          {Act::Look, 20, {stack, "CARGODOOR 3 0.0100", WristAt(0)}, 1},
          {Act::Repeat, 21.01},
          {Act::LetGo, 22.5}},
         "    20.000  Kite: payload bay doors opening\n"
         "    22.500  Kite: key 4 held 2.5 s, 1 repeat taken\n"},
        {"another class: its repeats, as soon as it is let go; its animations as ever",
         {"ANTENNA 0 1"},
         {{Act::Press, 5},
          {Act::Look, 5, {"ANTENNA 0.1 1"}, 1},
          {Act::Repeat, 5.2},
          {Act::Repeat, 5.4},
          {Act::LetGo, 5.75},
          {Act::Look, 6, {"ANTENNA 0.2 1"}, 0}},
         "     5.000  Kite: animation starts\n"
         "     5.750  Kite: key 4 held 0.75 s, 2 repeats taken\n"
         "     6.000  Kite: animation ends\n"},
        {"cut by the run's end in mid-motion: as far as the last look saw it",
         {stack, WristAt(-5)},
         {{Act::Press, 30},
          {Act::Look, 30, {stack, WristAt(-5)}, 1},
          {Act::Look, 30.04, {stack, WristAt(-4.9)}, 0},
          {Act::Repeat, 30.11},
          {Act::Look, 30.11, {stack, WristAt(-4.9)}, 1},
          {Act::RunEnds, 30.5}},
         "    30.500  Kite: key 4 held 0.5 s until the run ended: WR_P -5.0 -> -4.9 deg\n"},
        {"let go with the arm moving, then the run ends: told at the end",
         {stack, WristAt(0)},
         {{Act::Press, 40},
          {Act::Look, 40, {stack, WristAt(0)}, 1},
          {Act::LetGo, 40.02},
          {Act::Look, 40.03, {stack, WristAt(0.05)}, 1},
          {Act::RunEnds, 40.03}},
         "    40.030  Kite: key 4 held 0.02 s: WR_P 0.0 -> 0.1 deg\n"},
    };
    for (const Case& c : cases) {
        std::ostringstream out;
        Timeline timeline(&out);
        ModuleWatch watch;
        watch.Baseline(c.baseline, 0);
        for (const Act& a : c.acts) {
            switch (a.kind) {
                case Act::Look: watch.Compare(a.lines, a.animations, a.t, "Kite", timeline); break;
                case Act::Press: watch.HoldStarts(7, key4, "4", a.t); break;
                case Act::Repeat: EXPECT_TRUE(watch.RepeatTaken({0x2A, 0x05})) << c.what; break;
                case Act::LetGo:
                    watch.HoldEnds(8, a.t, "Kite", timeline);  // another hold's: not this one
                    watch.HoldEnds(7, a.t, "Kite", timeline);
                    break;
                case Act::RunEnds: watch.RunEnds(a.t, "Kite", timeline); break;
            }
        }
        EXPECT_EQ(out.str(), c.timeline) << c.what;
        // Told once: nothing is left for the run's end, and no repeat finds the hold.
        watch.RunEnds(99, "Kite", timeline);
        EXPECT_EQ(out.str(), c.timeline) << c.what;
        EXPECT_FALSE(watch.RepeatTaken(key4)) << c.what;
    }
}

// A repeat of other keys is no repeat of the hold.
TEST(ModuleWatch, ARepeatOfOtherKeysIsNotTheHolds) {
    std::ostringstream out;
    Timeline timeline(&out);
    ModuleWatch watch;
    watch.Baseline({"CONFIGURATION 3"}, 0);
    watch.HoldStarts(1, {0x2A, 0x04}, "shift+3", 1);
    EXPECT_FALSE(watch.RepeatTaken({0x04}));
    EXPECT_TRUE(watch.RepeatTaken({0x2A, 0x04, 0x05}));
    watch.HoldEnds(1, 2, "Kite", timeline);
    EXPECT_EQ(out.str(), "     2.000  Kite: key shift+3 held 1 s, 1 repeat taken\n");
}

}  // namespace
