// The booster burn profile and what one burning step hands the host.
#include "StagingFixture.h"

#include "staging/BoosterProfile.h"

#include <cmath>
#include <limits>

namespace {

using corvanta::BoosterProfile;

struct ProfilePoint {
    double t, thrust, propellant;
};

TEST(BoosterProfile, FollowsTheBurnTable) {
    for (const ProfilePoint& pt : {ProfilePoint{0.5, 0.5, 0.997915}, ProfilePoint{1, 1, 0.99583},
                                   ProfilePoint{110, 0.88, 0.09424},
                                   ProfilePoint{116, 0.8, 0.0492}, ProfilePoint{127, 0.15, 0.00563},
                                   ProfilePoint{127.5, 0.1416667, 0.0053172}, ProfilePoint{130, 0.1, 0.0037533},
                                   ProfilePoint{136, 0, 0}, ProfilePoint{145, -0.15, -0.00563}}) {
        double f = -1, p = -1;
        BoosterProfile(pt.t, f, p);
        EXPECT_NEAR(f, pt.thrust, 1e-7) << pt.t;
        EXPECT_NEAR(p, pt.propellant, 1e-7) << pt.t;
    }
}

// At a node's time the interval that ends there is used; its rounding differs
// from the node's own value, which shows the choice.
TEST(BoosterProfile, AtANodeUsesTheIntervalEndingThere) {
    double f, p;
    BoosterProfile(116, f, p);
    EXPECT_EQ(p, 0.049199999999999994);
    BoosterProfile(127, f, p);
    EXPECT_EQ(f, 0.15000000000000002);
    EXPECT_EQ(p, 0.005630000000000003);
}

// No interval starts before ignition: the boosters stand as they were lit.
TEST(BoosterProfile, AtOrBeforeIgnitionGivesTheIgnitionState) {
    for (double t : {0.0, -0.0, -12.5, -1e300, -std::numeric_limits<double>::infinity(),
                     std::numeric_limits<double>::quiet_NaN()}) {
        double f = -1, p = -1;
        BoosterProfile(t, f, p);
        EXPECT_EQ(f, 0) << t;
        EXPECT_EQ(p, 1) << t;
    }
}

TEST(BoosterProfile, StaysWithinItsFractionsAndBurnsDownOverTheBurn) {
    double lastP = 1;
    for (double t = 0.125; t <= 136; t += 0.125) {
        double f, p;
        BoosterProfile(t, f, p);
        EXPECT_GE(f, -1e-15) << t;
        EXPECT_LE(f, 1 + 1e-15) << t;
        EXPECT_LE(p, lastP) << t;
        EXPECT_GE(p, -1e-15) << t;
        lastP = p;
    }
}

using BoosterBurn = StagingFixture;

TEST_F(BoosterBurn, FullThrustGrowsFromSeaLevelToVacuum) {
    struct Case {
        double pressure, thrust;
    };
    for (const Case& c : {Case{0, 29479540.5}, Case{101400, 23583632.4}}) {
        auto& s = Shuttle(corvanta::ConfigBoost);
        Host(s).atmPressure = c.pressure;
        s.staging.StepBoosterBurn(1);  // thrust fraction 1
        EXPECT_DOUBLE_EQ(Host(s).thrustMod, c.thrust) << c.pressure;  // within four ulps
    }
}

// Burning steps through kvcTimestep at pressures between vacuum and sea level
// and at times inside every interval of the profile, against the profile's
// nodes and the thrust law exp(K P) × vacuum thrust × f × 2 worked out here.
TEST_F(BoosterBurn, ThrustPlumesAndMassFollowTheLawAtEveryPressureAndInEveryInterval) {
    const double nodeTime[] = {0, 1, 101, 116, 127, 136};
    const double nodeThrust[] = {0, 1, 1, 0.8, 0.15, 0};
    const double nodePropellant[] = {1, 0.99583, 0.1618, 0.0492, 0.00563, 0};
    const double seaLevel = 11791816.200000001, vacuum = 1.25 * seaLevel;
    const double k = std::log(seaLevel / vacuum) * (1.0 / 101400);
    for (double t : {0.5, 50.0, 104.5, 120.25, 126.0}) {
        int i = 0;
        while (nodeTime[i + 1] < t) ++i;
        const double u = (t - nodeTime[i]) / (nodeTime[i + 1] - nodeTime[i]);
        const double f = nodeThrust[i] + u * (nodeThrust[i + 1] - nodeThrust[i]);
        const double p = nodePropellant[i] + u * (nodePropellant[i + 1] - nodePropellant[i]);
        for (double pressure : {0.0, 12000.0, 35000.0, 70000.0, 101400.0}) {
            SCOPED_TRACE(testing::Message() << "t " << t << " s, " << pressure << " Pa");
            auto& s = Shuttle(corvanta::ConfigBoost);  // ignited at 0
            Host(s).atmPressure = pressure;
            world.simt = t;
            kvcTimestep(&s, t);
            ASSERT_EQ(s.staging.config, corvanta::ConfigBoost);
            const double thrust = std::exp(k * pressure) * vacuum * f * 2;
            EXPECT_NEAR(Host(s).thrustMod, thrust, 1e-9 * thrust);
            EXPECT_NEAR(Host(s).emptyMass, (502126 * p + 87543) * 2 + 35425 + 20000 + 104326, 1e-6);
            for (const auto& c : CallsOf("SetExhaustScales")) {
                EXPECT_NEAR(Arg<double>(c, 2), 16 * f, 1e-12);
                EXPECT_NEAR(Arg<double>(c, 3), 2 * std::sqrt(f), 1e-12);
            }
            EXPECT_EQ(CallsOf("SetExhaustScales").size(), 2u);
        }
    }
}

TEST_F(BoosterBurn, OneStepReadsThePressureSizesBothPlumesAndSetsTheMass) {
    auto& s = Shuttle(corvanta::ConfigBoost);
    s.staging.srbExhaust[0] = 7;
    s.staging.srbExhaust[1] = 9;
    s.staging.StepBoosterBurn(0.5);  // f = 0.5, p = 0.997915
    ASSERT_EQ(Ops(), (std::vector<std::string>{"GetAtmPressure", "SetExhaustScales", "SetExhaustScales",
                                               "SetEmptyMass"}))
        << RecordText();
    const std::vector<standin::Value> first = {3LL, 7LL, 8.0, 2 * std::sqrt(0.5)};
    const std::vector<standin::Value> second = {3LL, 9LL, 8.0, 2 * std::sqrt(0.5)};
    EXPECT_EQ(Calls()[1].args, first);
    EXPECT_EQ(Calls()[2].args, second);
    EXPECT_DOUBLE_EQ(Arg<double>(Calls()[3], 0), 334837 + 2 * 502126 * 0.997915);
}

TEST_F(BoosterBurn, EmptyMassRunsFromTheFullStackToDryBoosters) {
    auto& s = Shuttle(corvanta::ConfigBoost);
    s.staging.StepBoosterBurn(0);  // the ignition state: full boosters
    EXPECT_EQ(Host(s).emptyMass, 1339089);
    s.staging.StepBoosterBurn(136);  // empty boosters
    EXPECT_DOUBLE_EQ(Host(s).emptyMass, 334837);
}

TEST_F(BoosterBurn, SizesTheStacksOwnBoosterPlumes) {
    auto& s = Shuttle(corvanta::ConfigBoost);
    s.staging.StepBoosterBurn(110);  // f = 0.88
    int sized = 0;
    for (const auto& e : Host(s).exhausts) {
        if (e.type != EXHAUST_CUSTOM) continue;
        EXPECT_DOUBLE_EQ(e.lscale, 16 * 0.88);
        EXPECT_DOUBLE_EQ(e.wscale, 2 * std::sqrt(0.88));
        ++sized;
    }
    EXPECT_EQ(sized, 2) << RecordText();
}

// A shuttle that never had a set-up has no modifier to write through.
TEST_F(BoosterBurn, WithoutASetUpBurnsWithoutAModifier) {
    auto& s = NewShuttle("Kite", Flying());
    ASSERT_EQ(s.staging.thrustMod, nullptr);
    s.staging.config = corvanta::ConfigBoost;
    s.staging.srbIgnitionTime = 0;
    kvcTimestep(&s, 50);
    EXPECT_EQ(CallsOf("SetExhaustScales").size(), 2u);
    kvcTimestep(&s, 130);  // separation zeroes the modifier it does not have
    EXPECT_EQ(CallsOf("Create").size(), 2u);
    EXPECT_EQ(s.staging.config, corvanta::ConfigTank);
    EXPECT_EQ(Host(s).thrustMod, 0);
}

}  // namespace
