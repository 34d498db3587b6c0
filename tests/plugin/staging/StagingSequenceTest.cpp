// The staging sequence as the host drives it, one kvcTimestep at a time.
#include "StagingFixture.h"

#include "staging/BoosterProfile.h"

#include <algorithm>
#include <cstring>

namespace {

using namespace corvanta;

// Drives the staging code through the host's own entry point and judges it by the fields it leaves
// and the calls it records. Each test poses a shuttle with Shuttle(), which clears the record,
// then sets requests, engine level or fuel by hand and steps the clock. Step() adds to the record
// without clearing it, so a count or an emptiness check covers everything since the last clear.
class StagingSequence : public StagingFixture {
protected:
    // The world's clock is set before the callback, so that a time read from the host and the simt
    // argument agree.
    void Step(ShuttleVessel& s, double simt) {
        world.simt = simt;
        kvcTimestep(&s, simt);
    }
    // Argument 0 of a Create call is the new vessel's name; the names come back in spawning order.
    std::vector<std::string> CreatedNames() const {
        std::vector<std::string> names;
        for (const auto& c : CallsOf("Create")) names.push_back(Arg<std::string>(c, 0));
        return names;
    }
};

// The threshold is strict: 0.95 stays on the pad, while the next double above it ignites.
TEST_F(StagingSequence, MainEnginesAboveTheThresholdIgniteTheBoostersWithoutASetUp) {
    struct Case {
        double level;
        bool ignites;
    };
    for (const Case& c : {Case{0.95, false}, Case{0.9500000000000001, true}, Case{1, true}, Case{0, false}}) {
        auto& s = Shuttle(ConfigPad);
        // A preset of -1 shows whether the step wrote the time: ignition makes it 42, anything
        // else leaves it alone.
        s.staging.srbIgnitionTime = -1;
        Host(s).engineLevel[ENGINE_MAIN] = c.level;
        Step(s, 42);
        EXPECT_EQ(s.staging.config, c.ignites ? ConfigBoost : ConfigPad) << c.level;
        EXPECT_EQ(s.staging.srbIgnitionTime, c.ignites ? 42 : -1) << c.level;
        EXPECT_TRUE(CallsOf("SetSize").empty()) << c.level;
        EXPECT_TRUE(CallsOf("SetExhaustScales").empty()) << c.level;  // the burn starts next step
        ClearCalls();
    }
}

TEST_F(StagingSequence, BoostersBurnThroughTheirSeparationTimeAndLeaveAtTheFirstStepAfterIt) {
    auto& s = Shuttle(ConfigPad);
    s.staging.srbIgnitionTime = 10;
    // Set directly, so that the burn counts from the ignition time of 10 given above.
    s.staging.config = ConfigBoost;
    Step(s, 137);  // t = 127 exactly
    EXPECT_EQ(s.staging.config, ConfigBoost);
    EXPECT_EQ(CallsOf("SetExhaustScales").size(), 2u);
    EXPECT_TRUE(CallsOf("Create").empty());

    // Without this the two SetExhaustScales calls of the last step would fail the emptiness check
    // below.
    ClearCalls();
    Step(s, 137.5);
    EXPECT_EQ(s.staging.config, ConfigTank);
    const auto creates = CallsOf("Create");
    ASSERT_EQ(creates.size(), 2u);
    double f, p;
    // The comparisons are exact, so the time is formed by the same subtraction, giving 127.5.
    BoosterProfile(137.5 - 10, f, p);  // the t of that step
    EXPECT_EQ(Created(creates[0]).main_level, f);
    EXPECT_EQ(Created(creates[0]).propellant, p);
    EXPECT_TRUE(CallsOf("SetExhaustScales").empty());
}

TEST_F(StagingSequence, ASeparationRequestOnThePadWaitsThroughTheIgnition) {
    auto& s = Shuttle(ConfigPad);
    // Neither the waiting step nor the igniting one consumes the request; the step after ignition
    // does, 0.01 s into a burn that otherwise lasts 127 s.
    s.staging.sepRequest = true;
    Step(s, 5);
    EXPECT_TRUE(s.staging.sepRequest);
    Host(s).engineLevel[ENGINE_MAIN] = 1;
    Step(s, 6);
    EXPECT_EQ(s.staging.config, ConfigBoost);
    EXPECT_TRUE(s.staging.sepRequest);
    EXPECT_TRUE(CallsOf("Create").empty());
    Step(s, 6.01);  // whatever the time since ignition
    EXPECT_EQ(s.staging.config, ConfigTank);
    EXPECT_FALSE(s.staging.sepRequest);
    EXPECT_EQ(CreatedNames(), (std::vector<std::string>{"Kite-SRB1", "Kite-SRB2"}));
}

TEST_F(StagingSequence, TankLeavesOnlyBelowItsDepletionFractionOrOnRequest) {
    auto& s = Shuttle(ConfigTank);
    KvObject& host = Host(s);
    host.maxFuelMass = 1e6;
    host.fuelMass = 1;  // (159752 - 159751) / 1e6 is 1e-06 exactly
    // Guards the premise: the fraction must sit exactly on the limit for the next step to prove
    // that equality keeps the tank.
    ASSERT_EQ((host.Mass() - host.emptyMass) / host.maxFuelMass, 1e-06);
    Step(s, 1);
    EXPECT_EQ(s.staging.config, ConfigTank);
    // The fraction falls to about 9.9e-07, just under the limit.
    host.fuelMass = 0.99;
    Step(s, 2);
    EXPECT_EQ(s.staging.config, ConfigShuttle);
    EXPECT_EQ(CreatedNames(), (std::vector<std::string>{"Kite-Tank"}));

    auto& full = Shuttle(ConfigTank, "Wren");
    Host(full).fuelMass = 700000;
    // With plenty of propellant left, the request alone has to release the tank.
    full.staging.sepRequest = true;
    Step(full, 3);
    EXPECT_EQ(full.staging.config, ConfigShuttle);
    EXPECT_FALSE(full.staging.sepRequest);
}

TEST_F(StagingSequence, TheStepThatDropsTheBoostersDoesNotAlsoTestTheTank) {
    auto& s = Shuttle(ConfigBoost);
    // An empty tank would leave at once if tested, so the missing GetMass call and the surviving
    // ConfigTank show that one step makes one transition.
    Host(s).fuelMass = 0;
    Step(s, 128);
    EXPECT_EQ(s.staging.config, ConfigTank);
    EXPECT_TRUE(CallsOf("GetMass").empty());
    Step(s, 128.01);
    EXPECT_EQ(s.staging.config, ConfigShuttle);
}

TEST_F(StagingSequence, ASeparationRequestNeverSurvivesAShuttleAloneStep) {
    for (bool jettisoned : {false, true}) {
        auto& s = Shuttle(ConfigShuttle, jettisoned ? "Wren" : "Kite");
        // With the payload already gone the request is still cleared, but nothing is spawned.
        s.payload.jettisoned = jettisoned;
        s.staging.sepRequest = true;
        Step(s, 7);
        EXPECT_FALSE(s.staging.sepRequest) << jettisoned;
        EXPECT_EQ(CallsOf("Create").size(), jettisoned ? 0u : 1u);
        ClearCalls();
    }
}

TEST_F(StagingSequence, AnEarlyEvaRequestWaitsForTheShuttleAlone) {
    auto& s = Shuttle(ConfigBoost);
    s.staging.evaRequest = true;
    Step(s, 50);
    Step(s, 130);  // boosters leave
    EXPECT_TRUE(s.staging.evaRequest);
    // Releases the tank whatever its fuel; the EVA request is then served one step later, not in
    // the step that changes the configuration.
    s.staging.sepRequest = true;
    Step(s, 131);  // the tank leaves
    EXPECT_TRUE(s.staging.evaRequest);
    Step(s, 132);
    EXPECT_FALSE(s.staging.evaRequest);
    EXPECT_EQ(CreatedNames().back(), "Kite-MMU");
}

TEST_F(StagingSequence, ALoadedConfigurationOutsideTheFourDoesNothing) {
    auto& s = Shuttle(ConfigPad);
    s.staging.config = static_cast<StackConfig>(7);
    // Both requests and full engines are set so that any of the four branches, if entered, would
    // leave a trace.
    s.staging.sepRequest = s.staging.evaRequest = true;
    Host(s).engineLevel[ENGINE_MAIN] = 1;
    Step(s, 200);
    EXPECT_EQ(s.staging.config, 7);
    EXPECT_TRUE(s.staging.sepRequest);
    EXPECT_TRUE(s.staging.evaRequest);
    for (const char* op : {"GetEngineLevel", "GetMass", "Create", "SetSize", "SetExhaustScales"})
        EXPECT_TRUE(CallsOf(op).empty()) << op;
}

// A whole launch road: pad, ignition, burn-out, tank dry, payload and EVA.
TEST_F(StagingSequence, ALaunchSpawnsBoostersTankPayloadAndCrewInOrder) {
    auto& s = Shuttle(ConfigPad);
    std::strcpy(s.payload.className, "probe_sat");
    Host(s).fuelMass = 719115;
    Host(s).engineLevel[ENGINE_MAIN] = 1;
    double t = 0;
    // Ignition comes at t = 0 and the boosters leave at 127.5. From then on 20000 is drained after
    // each step, so 719115 takes 36 steps to reach zero and the tank leaves at 145.5. The bound of
    // 400 ends the loop if staging stalls.
    for (; s.staging.config != ConfigShuttle && t < 400; t += 0.5) {
        Step(s, t);
        if (s.staging.config == ConfigTank) Host(s).fuelMass = std::max(0.0, Host(s).fuelMass - 20000);
    }
    EXPECT_EQ(s.staging.srbIgnitionTime, 0);
    s.staging.sepRequest = s.staging.evaRequest = true;
    Step(s, t);
    Step(s, t + 0.5);
    const auto creates = CallsOf("Create");
    EXPECT_EQ(CreatedNames(), (std::vector<std::string>{"Kite-SRB1", "Kite-SRB2", "Kite-Tank", "Kite-Sat", "Kite-MMU"}));
    ASSERT_EQ(creates.size(), 5u);
    // Argument 1 is the vessel class; for the payload it is the className copied in above.
    EXPECT_EQ(Arg<std::string>(creates[2], 1), "Corvanta_Tank");
    EXPECT_EQ(Arg<std::string>(creates[3], 1), "probe_sat");
    EXPECT_EQ(Arg<std::string>(creates[4], 1), "Velmora_MMU");
    EXPECT_EQ(CallsOf("DefSetState").size(), 2u);
}

}  // namespace
