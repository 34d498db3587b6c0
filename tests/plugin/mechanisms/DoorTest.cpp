// Payload bay doors: the two-position motion and what the visual shows.
#include "MechanismFixture.h"

namespace {

using corvanta::MechClosed;
using corvanta::MechClosing;
using corvanta::MechOpen;
using corvanta::MechOpening;
using corvanta::MechStatus;
using corvanta::ShuttleVessel;
using Doors = Mechanisms;

/// Steps until the door reaches an end; the number of steps taken.
int StepsToEnd(Mechanisms& m, ShuttleVessel& s, bool frames) {
    int n = 0;
    while (!s.door.done && n < 100000) {
        frames ? m.StepAndFrame(s) : m.Step(s);
        ++n;
    }
    return n;
}

TEST_F(Doors, ToggleRuleDependsOnTheOldStatusOnlyAndRegistersOnce) {
    struct Case {
        MechStatus from, to;
    };
    for (Case c : {Case{MechClosed, MechOpening}, Case{MechOpen, MechClosing}, Case{MechOpening, MechClosing},
                   Case{MechClosing, MechOpening}}) {
        for (auto config : {corvanta::ConfigPad, corvanta::ConfigBoost, corvanta::ConfigTank, corvanta::ConfigShuttle}) {
            auto& s = Shuttle(config);
            s.door.status = c.from;
            s.door.proc = 0.4;
            s.door.ToggleDoor();
            EXPECT_EQ(s.door.status, c.to) << c.from;
            EXPECT_EQ(s.door.proc, 0.4);
            EXPECT_TRUE(s.door.moving);
            EXPECT_EQ(Ops(), std::vector<std::string>{"RegisterAnimation"}) << RecordText();
        }
    }
}

TEST_F(Doors, FullStrokeTakes62AndAHalfSecondsAndFinishesOneStepAfterReachingTheEnd) {
    auto& s = Shuttle(corvanta::ConfigPad);
    world.simdt = 0.01;
    s.door.ToggleDoor();
    // 6250 steps of 0.01 s: the sum of the rounded increments passes 1 by 1.4e-13.
    EXPECT_EQ(StepsToEnd(*this, s, false), 6250);
    EXPECT_EQ(s.door.proc, 1.0);
    EXPECT_EQ(s.door.status, MechOpening);
    EXPECT_TRUE(s.door.moving);
    EXPECT_EQ(Host(s).animationCount, 1);

    ClearCalls();
    Step(s);
    EXPECT_EQ(s.door.status, MechOpen);
    EXPECT_EQ(s.door.proc, 1.0);
    EXPECT_FALSE(s.door.moving);
    EXPECT_FALSE(s.door.done);
    EXPECT_EQ(Host(s).animationCount, 0);
    EXPECT_EQ(CallsOf("UnregisterAnimation").size(), 1u);

    ClearCalls();
    Step(s);  // at rest: nothing but the pad's look at the main engines
    EXPECT_EQ(Ops(), std::vector<std::string>{"GetEngineLevel"}) << RecordText();

    s.door.ToggleDoor();
    EXPECT_EQ(StepsToEnd(*this, s, false), 6250);
    EXPECT_EQ(s.door.proc, 0.0);
    Step(s);
    EXPECT_EQ(s.door.status, MechClosed);
    EXPECT_EQ(Host(s).animationCount, 0);
}

// A step that lands exactly on an end has reached it: 15.625 s at 0.016 per
// second is 0.25 exactly, so from 0.75 (opening) or 0.25 (closing) one step
// lands on the end, clamps, and the next finishes.
TEST_F(Doors, AStepLandingExactlyOnAnEndReachesItAndTheNextFinishes) {
    ASSERT_EQ(0.75 + 15.625 * 0.016, 1.0);
    ASSERT_EQ(0.25 - 15.625 * 0.016, 0.0);
    struct Case {
        MechStatus from, moving, to;
        double start, end;
    };
    for (Case c : {Case{MechClosed, MechOpening, MechOpen, 0.75, 1}, Case{MechOpen, MechClosing, MechClosed, 0.25, 0}}) {
        auto& s = Shuttle(corvanta::ConfigPad);
        world.simdt = 15.625;
        s.door.status = c.from;
        s.door.proc = c.start;
        s.door.ToggleDoor();
        Step(s);
        EXPECT_EQ(s.door.proc, c.end);
        EXPECT_TRUE(s.door.done) << c.moving;
        EXPECT_EQ(s.door.status, c.moving);
        Step(s);
        EXPECT_EQ(s.door.status, c.to);
        EXPECT_EQ(s.door.proc, c.end);
        EXPECT_EQ(Host(s).animationCount, 0);
    }
}

TEST_F(Doors, ReversalGoesOnFromWhereTheDoorStandsWithoutASecondRegistration) {
    auto& s = Shuttle();
    world.simdt = 0.5;
    s.door.ToggleDoor();
    for (int i = 0; i < 10; ++i) Step(s);
    const double p = s.door.proc;
    EXPECT_NEAR(p, 10 * 0.5 * 0.016, 1e-12);
    s.door.ToggleDoor();
    EXPECT_EQ(s.door.status, MechClosing);
    EXPECT_EQ(s.door.proc, p);
    Step(s);
    EXPECT_EQ(s.door.proc, p - 0.5 * 0.016);
    s.door.ToggleDoor();
    EXPECT_EQ(s.door.status, MechOpening);
    EXPECT_EQ(CallsOf("RegisterAnimation").size(), 1u);
    EXPECT_EQ(Host(s).animationCount, 1);
}

TEST_F(Doors, AStepOfLengthZeroMovesNothing) {
    for (MechStatus status : {MechOpening, MechClosing}) {
        auto& s = Shuttle();
        s.door.status = status == MechOpening ? MechClosed : MechOpen;
        s.door.proc = status == MechOpening ? 0 : 1;
        s.door.ToggleDoor();
        world.simdt = 0;
        for (int i = 0; i < 5; ++i) Step(s);
        EXPECT_EQ(s.door.proc, status == MechOpening ? 0 : 1);
        EXPECT_EQ(s.door.status, status);
        EXPECT_FALSE(s.door.done);
        world.simdt = 0.01;
    }
}

// In the step after the door reached an end, a toggle turns it back from that
// end instead of finishing the new direction with the door still at the old end.
TEST_F(Doors, ToggleRightAfterReachingAnEndTurnsTheDoorBackFromThere) {
    auto& s = Shuttle();
    world.simdt = 10;
    s.door.ToggleDoor();
    StepsToEnd(*this, s, false);
    ASSERT_EQ(s.door.proc, 1.0);
    s.door.ToggleDoor();
    EXPECT_EQ(s.door.status, MechClosing);
    EXPECT_FALSE(s.door.done);
    Step(s);
    EXPECT_EQ(s.door.status, MechClosing);
    EXPECT_NEAR(s.door.proc, 1 - 10 * 0.016, 1e-12);
    EXPECT_EQ(CallsOf("RegisterAnimation").size(), 1u);
    StepsToEnd(*this, s, false);
    Step(s);
    EXPECT_EQ(s.door.status, MechClosed);
    EXPECT_EQ(s.door.proc, 0.0);
    EXPECT_EQ(Host(s).animationCount, 0);
}

void ExpectDoorsAt(Mechanisms& m, VISUALHANDLE vis, double fraction, double tol) {
    struct Panel {
        int group;
        double x, factor;
    };
    for (Panel p : {Panel{91, -2.8, 1}, Panel{94, -2.8, 0.9}, Panel{95, -2.8, 0.95}, Panel{90, 2.8, -1},
                    Panel{92, 2.8, -0.9}, Panel{93, 2.8, -0.95}}) {
        const auto expected = standin::Pose::Rotation({p.x, 1.35, 0}, {0, 0, 1}, fraction * Deg(160) * p.factor);
        EXPECT_LT(m.PoseOf(vis, 0, p.group).Distance(expected), tol) << "group " << p.group << " at " << fraction;
    }
}

TEST_F(Doors, OpenDoorsStandAt160DegreesOnTheirHingesAndCloseBackToRest) {
    auto& s = Shuttle();
    VISUALHANDLE vis = NewVisual(s);
    EXPECT_EQ(TransformsOnGroups(90, 109), 0) << "closed doors and gear need no transform";
    world.simdt = 0.01;
    s.door.ToggleDoor();
    StepsToEnd(*this, s, true);
    StepAndFrame(s);
    ExpectDoorsAt(*this, vis, 1, 2e-6);

    ClearCalls();
    Frame(s);  // nothing changed since the last frame
    EXPECT_TRUE(CallsOf("MeshgroupTransform").empty());

    s.door.ToggleDoor();
    StepsToEnd(*this, s, true);
    for (int g = 90; g <= 95; ++g) EXPECT_TRUE(PoseOf(vis, 0, g).IsIdentity(2e-6)) << g;
}

TEST_F(Doors, FramesWithoutAVisualSendNothingAndANewVisualTakesTheWholePosition) {
    auto& s = Shuttle();
    world.simdt = 1;
    s.door.ToggleDoor();
    for (int i = 0; i < 20; ++i) StepAndFrame(s);
    EXPECT_TRUE(CallsOf("MeshgroupTransform").empty());
    EXPECT_EQ(s.door.procShown, s.door.proc);

    ClearCalls();
    VISUALHANDLE vis = NewVisual(s);
    EXPECT_EQ(TransformsOnGroups(90, 95), 6) << RecordText();
    ExpectDoorsAt(*this, vis, s.door.proc, 1e-6);

    kvcVisualDestroyed(&s, vis, 1);
    for (int i = 0; i < 20; ++i) StepAndFrame(s);
    VISUALHANDLE second = NewVisual(s);
    ExpectDoorsAt(*this, second, s.door.proc, 1e-6);
}

// The values a new vessel holds before any scenario door line: closed at 0,
// the rest pose a new visual shows.
TEST_F(Doors, ANewVesselHoldsClosedDoorsAndGearAtRest) {
    auto& s = Shuttle();
    EXPECT_EQ(s.door.status, MechClosed);
    EXPECT_EQ(s.door.proc, 0.0);
    EXPECT_EQ(s.gear.status, MechClosed);
    EXPECT_EQ(s.gear.proc, 0.0);
    NewVisual(s);
    EXPECT_EQ(TransformsOnGroups(90, 109), 0);
    ClearCalls();
    StepAndFrame(s);
    EXPECT_TRUE(Calls().empty()) << RecordText();
}

// The wiring of the host's callbacks: steps move the doors, frames show them.
TEST_F(Doors, TimestepMovesAndAnimateShowsThem) {
    auto& s = Shuttle();
    VISUALHANDLE vis = NewVisual(s);
    world.simdt = 1;
    s.door.ToggleDoor();
    for (int i = 0; i < 10; ++i) {
        kvcTimestep(&s, world.simt);
        kvcAnimate(&s, world.simt);
        world.simt += world.simdt;
    }
    EXPECT_NEAR(s.door.proc, 0.16, 1e-12);
    ExpectDoorsAt(*this, vis, 0.16, 1e-6);
}

}  // namespace
