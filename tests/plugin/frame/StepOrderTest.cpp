// The order of one simulation step and of one animation frame, seen through
// the recording host on kvcTimestep and kvcAnimate themselves: staging, the
// payload and EVA placements, doors, arm stow, arm, gear; then arm, doors,
// gear on the visual.
#include "support/StandinFixture.h"

#include <set>
#include <string>
#include <vector>

namespace {

using corvanta::ShuttleVessel;

class StepOrder : public StandinFixture {
protected:
    /// A shuttle flying alone with its host parameters and a visual.
    ShuttleVessel& Alone() {
        VESSELSTATUS vs{};
        vs.pos = {1000, -2000, 3000};
        vs.vel = {100, -50, 7000};
        vs.orient = {0.3, -0.7, 1.1};
        auto& s = NewShuttle("Kite", vs);
        s.staging.SetPadConfig();
        s.staging.SetTankConfig();
        s.staging.SetShuttleConfig();
        kvcVisualCreated(&s, world.CreateVisual(s.GetHandle()), 1);
        ClearCalls();
        return s;
    }
    void StepAt(ShuttleVessel& s, double t) {
        world.simt = t;
        kvcTimestep(&s, t);
    }
    /// The calls that tell the parts of a step apart, a placement with the vessel it places.
    std::vector<std::string> Markers() const {
        static const std::set<std::string> markers = {"kapiGetVesselByName", "kapiSetFocusObject", "DefSetState", "kapiGetSimStep", "RegisterAnimation",
                                                      "UnregisterAnimation", "GetCrossSections", "SetCW"};
        std::vector<std::string> out;
        for (const auto& c : Calls()) {
            if (!markers.count(c.op)) continue;
            std::string m = c.op;
            if (m == "DefSetState") m += " " + (world.Find(c.vessel) ? world.Find(c.vessel)->name : "?");
            out.push_back(m);
        }
        return out;
    }
};

// Every part of the step has work: a focus request for the released payload,
// both placements due, the doors and the gear moving, a stow that starts a
// motion. Each part is seen once, in the step's order, and each advances by
// its own rate and the host's step length.
TEST_F(StepOrder, OneStepRunsStagingPlacementsDoorsStowArmAndGearInThisOrder) {
    auto& s = Alone();
    world.simdt = 0.01;
    s.staging.sepRequest = true;  // releases the payload
    s.staging.evaRequest = true;  // and sends out the crew member in the same step
    StepAt(s, 1.0);
    ASSERT_TRUE(s.payload.jettisoned) << RecordText();

    s.staging.sepRequest = true;  // nothing left to release: only the focus moves
    s.staging.focusOnRelease = true;
    s.door.ToggleDoor();
    s.gear.ToggleGear(s.staging.config);
    s.arm.angle[5] = 0.1;
    s.arm.stowing = true;
    ClearCalls();
    StepAt(s, 1.02);

    EXPECT_EQ(Markers(), (std::vector<std::string>{
                             "kapiGetVesselByName", "kapiSetFocusObject",   // staging
                             "DefSetState Kite-Sat", "DefSetState Kite-MMU",  // placements
                             "kapiGetSimStep",                              // doors
                             "RegisterAnimation",                           // stow starts the wrist roll
                             "kapiGetSimStep",                              // arm
                             "kapiGetSimStep", "GetCrossSections", "SetCW",  // gear and its drag
                         }))
        << RecordText();
    EXPECT_DOUBLE_EQ(s.door.proc, 0.01 * 0.016);
    EXPECT_DOUBLE_EQ(s.gear.proc, 0.01 * 0.3);
    EXPECT_EQ(s.arm.joint, 5);
    EXPECT_DOUBLE_EQ(s.arm.proc, -0.01 * 0.05);  // the stow's motion moved in its own step
    EXPECT_EQ(world.focus, world.FindByName("Kite-Sat"));
}

// The frame after that step shows the arm first, then the doors, then the gear.
TEST_F(StepOrder, OneFrameShowsArmThenDoorsThenGear) {
    auto& s = Alone();
    s.door.ToggleDoor();
    s.gear.ToggleGear(s.staging.config);
    s.arm.step = 0.1 * 0.017453292519944444;
    ASSERT_TRUE(s.arm.RequestJointMove(0, +1));
    StepAt(s, 1.0);
    ClearCalls();
    kvcAnimate(&s, 1.0);

    // 0 the arm's groups (51 to 55), 1 the doors' (90 to 95), 2 the gear's (96 to 109).
    std::vector<int> sections;
    for (const auto& c : CallsOf("MeshgroupTransform")) {
        const int g = Arg<MESHGROUP_TRANSFORM>(c, 1).group;
        const int section = g <= 55 ? 0 : g <= 95 ? 1 : 2;
        if (sections.empty() || sections.back() != section) sections.push_back(section);
    }
    EXPECT_EQ(sections, (std::vector<int>{0, 1, 2})) << RecordText();
}

// The two spawns share one spawn time: a crew member sent out by the staging
// part of a step postpones a payload placement that was due in that step.
TEST_F(StepOrder, AnEvaSpawnInTheStagingPartPostponesADuePayloadPlacement) {
    auto& s = Alone();
    // Step times exact in binary, 1/64 s apart: more than the 0.01 s delay.
    const double dt = 1.0 / 64;
    s.staging.sepRequest = true;
    StepAt(s, 1.0);  // payload released
    s.staging.evaRequest = true;
    StepAt(s, 1.0 + dt);  // payload due, but the crew member leaves first
    EXPECT_TRUE(CallsOf("DefSetState").empty()) << RecordText();
    ClearCalls();
    StepAt(s, 1.0 + 2 * dt);
    EXPECT_EQ(Markers(), (std::vector<std::string>{"DefSetState Kite-Sat", "DefSetState Kite-MMU"})) << RecordText();
    ClearCalls();
    StepAt(s, 1.0 + 3 * dt);
    EXPECT_TRUE(CallsOf("DefSetState").empty()) << "placed once";
}

}  // namespace
