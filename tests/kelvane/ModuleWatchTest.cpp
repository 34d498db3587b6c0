// The timeline's watch of a plug-in vessel's lines: the stack's events in
// its own words, stamped with the time the lines give, and another class's
// animations merely starting and ending, whatever keys its lines share with
// the stack's.
#include "kelvane/timeline/ModuleWatch.h"

#include <gtest/gtest.h>

#include <cmath>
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

}  // namespace
