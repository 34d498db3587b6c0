// The arm's rules: joint limits, one motion at a time, step sizes, the stow
// sequence and what a motion adds to its joint.
#include "MechanismFixture.h"

#include <algorithm>

namespace {

using corvanta::ShuttleVessel;
using Arm = Mechanisms;

/// Steps and frames until the running motion has finished; the steps taken.
int RunMotion(Mechanisms& m, ShuttleVessel& s, bool frames = true) {
    int n = 0;
    // The cap turns a motion that never finishes into a failed expectation in the caller instead
    // of an endless loop.
    while (s.arm.moving && n < 100000) {
        frames ? m.StepAndFrame(s) : m.Step(s);
        ++n;
    }
    return n;
}

TEST_F(Arm, JointMovesEndStrictlyInsideTheLimits) {
    struct Case {
        int joint;
        double startDeg, stepDeg;
        int direction;
        bool accepted;
        double endDeg;
    };
    // The angle a move would end on decides, not the one it starts from. Joint 0 may go from 134
    // to 144 but not from 140 to 150, and from 9 down to -1 but not from 7 to -3. From 140 a 1
    // degree step is still accepted.
    const Case cases[] = {
        {0, 134, 10, +1, true, 144},   {0, 140, 10, +1, false, 140}, {0, 140, 1, +1, true, 141},
        {2, 0, 10, +1, false, 0},      {2, 0, 1, +1, true, 1},       {0, 7, 10, -1, false, 7},
        {0, 9, 10, -1, true, -1},      {1, 175, 10, +1, false, 175}, {1, -175, 10, -1, false, -175},
        {1, 0, 0.1, -1, true, -0.1},   {3, 115, 1, +1, true, 116},   {4, -119.5, 1, -1, false, -119.5},
        {5, -440, 10, -1, false, -440}, {5, 0, 10, -1, true, -10},
    };
    world.simdt = 0.1;
    for (const Case& c : cases) {
        auto& s = Shuttle();
        s.arm.angle[c.joint] = Deg(c.startDeg);
        s.arm.step = c.stepDeg == 10 ? 10 * corvanta::RAD : c.stepDeg == 1 ? corvanta::RAD : 0.1 * corvanta::RAD;
        const std::string what = "joint " + std::to_string(c.joint) + " from " + std::to_string(c.startDeg);
        EXPECT_EQ(s.arm.RequestJointMove(c.joint, c.direction), c.accepted) << what;
        // A refused request must leave no trace: no host call, no motion and an unchanged angle.
        if (!c.accepted) {
            EXPECT_TRUE(Calls().empty()) << what;
            EXPECT_FALSE(s.arm.moving);
            EXPECT_EQ(s.arm.angle[c.joint], Deg(c.startDeg)) << what;
            continue;
        }
        EXPECT_EQ(s.arm.joint, c.joint);
        // The target is a signed distance from the start, not a joint angle: going from 134 to 144
        // degrees gives +10 degrees.
        EXPECT_EQ(s.arm.target, c.direction * s.arm.step);
        EXPECT_EQ(Ops(), std::vector<std::string>{"RegisterAnimation"}) << what;
        RunMotion(*this, s);
        // The progress ends exactly on the target, while the angle is only near its end value
        // because it is built up from single-precision increments.
        EXPECT_EQ(s.arm.proc, s.arm.target) << what;
        EXPECT_NEAR(s.arm.angle[c.joint], Deg(c.endDeg), 1e-6) << what;
        EXPECT_EQ(Host(s).animationCount, 0);
    }
}

// Repeats 10 degree moves until one is refused. The 44th ends at 440, and a 45th would end at 450,
// beyond the limit. The bound on moves stops the loop if no request is ever refused.
TEST_F(Arm, WristRollReaches440DegreesInTenDegreeStepsAndNoFurther) {
    auto& s = Shuttle();
    world.simdt = 0.1;
    int moves = 0;
    while (s.arm.RequestJointMove(5, +1) && moves < 100) {
        RunMotion(*this, s);
        ++moves;
    }
    EXPECT_EQ(moves, 44);
    // The tolerance is wider than for a single move because the rounding of 44 motions adds up.
    EXPECT_NEAR(s.arm.angle[5], Deg(440), 1e-5);
    s.arm.CycleArmStep();  // 1 degree: 441 is still inside
    EXPECT_TRUE(s.arm.RequestJointMove(5, +1));
}

// Tries all six joints in both directions before each step of a running motion. A motion that has
// reached its target still counts as running until a further step unregisters it, and requests
// must be refused in that gap too.
TEST_F(Arm, NoMotionStartsWhileOneRunsItsFinishingStepIncluded) {
    auto& s = Shuttle();
    world.simdt = 0.1;
    ASSERT_TRUE(s.arm.RequestJointMove(1, +1));
    bool sawDone = false;
    while (s.arm.moving) {
        for (int j = 0; j < 6; ++j)
            for (int dir : {+1, -1}) EXPECT_FALSE(s.arm.RequestJointMove(j, dir)) << j;
        // Read after the refused requests and before the step, so a true value proves they were
        // also tried while the done flag was set.
        sawDone = sawDone || s.arm.done;
        StepAndFrame(s);
    }
    EXPECT_TRUE(sawDone);
    EXPECT_EQ(s.arm.joint, 1);
    // A single registration shows that none of the refused requests reached the host.
    EXPECT_EQ(CallsOf("RegisterAnimation").size(), 1u);
    EXPECT_TRUE(s.arm.RequestJointMove(2, -1));
}

TEST_F(Arm, RequestsOutsideTheJointsOrWithoutADirectionAreRefused) {
    auto& s = Shuttle();
    // The joint number indexes the angle array, so values outside 0 to 5 have to be turned away
    // before any lookup.
    for (int j : {-1, 6, 1000}) EXPECT_FALSE(s.arm.RequestJointMove(j, +1));
    EXPECT_FALSE(s.arm.RequestJointMove(0, 0));
    EXPECT_TRUE(Calls().empty());
}

TEST_F(Arm, StepSizeCyclesThroughItsThreeValuesAndARunningMotionKeepsItsTarget) {
    auto& s = Shuttle();
    EXPECT_EQ(s.arm.step, 10 * corvanta::RAD);
    ASSERT_TRUE(s.arm.RequestJointMove(0, +1));
    s.arm.CycleArmStep();
    EXPECT_EQ(s.arm.step, corvanta::RAD);
    s.arm.CycleArmStep();
    EXPECT_EQ(s.arm.step, 0.1 * corvanta::RAD);
    s.arm.CycleArmStep();
    EXPECT_EQ(s.arm.step, 10 * corvanta::RAD);
    // The target was fixed when the motion started, so cycling the step size meanwhile affects
    // only later requests.
    EXPECT_EQ(s.arm.target, 10 * corvanta::RAD);
    // A step that is none of the three known values has no successor in the cycle and stays as it
    // is.
    s.arm.step = 0.3;
    s.arm.CycleArmStep();
    EXPECT_EQ(s.arm.step, 0.3);
}

TEST_F(Arm, ATenDegreeMotionEndsOnItsTargetAndAddsItsSinglePrecisionIncrements) {
    auto& s = Shuttle();
    // At 0.05 rad/s each step covers 0.001 rad. Ten degrees is about 0.1745 rad, so 174 full steps
    // are followed by a shortened one that ends on the target.
    world.simdt = 0.02;
    const double start = Deg(20);
    s.arm.angle[3] = start;
    ASSERT_TRUE(s.arm.RequestJointMove(3, -1));
    double added = 0;
    while (s.arm.moving) {
        Step(s);
        // Has to be read between the step and the frame, while the new progress is not yet shown.
        // The narrowing to float repeats the width at which the increment reaches the joint.
        added += static_cast<double>(static_cast<float>(s.arm.proc - s.arm.procShown));
        Frame(s);
    }
    EXPECT_EQ(s.arm.proc, s.arm.target);
    EXPECT_EQ(s.arm.proc, -Deg(10));
    EXPECT_EQ(s.arm.angle[3], start + added);
    EXPECT_NEAR(s.arm.angle[3], Deg(10), 1e-6);
}

// A step that lands exactly on the target ends the motion there: that step
// sets the done flag, the next one unregisters. Binary fractions keep every
// sum exact: 0.3125 s at 0.05 rad/s is 2^-6 rad a step, four steps to 2^-4.
TEST_F(Arm, AStepLandingExactlyOnTheTargetEndsTheMotionAndTheNextUnregisters) {
    for (double start : {0.0625, -0.0625}) {  // the stow drives each back: target -start
        SCOPED_TRACE(testing::Message() << "from " << start << " rad");
        auto& s = Shuttle();
        world.simdt = 0.3125;
        s.arm.angle[2] = start;
        s.arm.stowing = true;
        // The first step both starts the stow motion and advances it, so three steps reach 3/64
        // rad, one short of the 4/64 target.
        for (int i = 0; i < 3; ++i) Step(s);
        EXPECT_FALSE(s.arm.done);
        Step(s);
        EXPECT_EQ(s.arm.proc, -start);
        EXPECT_TRUE(s.arm.done);
        EXPECT_TRUE(CallsOf("UnregisterAnimation").empty());
        // The fifth step only tidies up: it unregisters the animation and ends the motion, with
        // the progress still on the target.
        Step(s);
        EXPECT_FALSE(s.arm.moving);
        EXPECT_EQ(CallsOf("UnregisterAnimation").size(), 1u) << RecordText();
        EXPECT_EQ(s.arm.proc, -start);
    }
}

TEST_F(Arm, StowMovesTheWristRollFirstTheShoulderPitchLastAndEndsExactlyStowed) {
    auto& s = Shuttle();
    world.simdt = 0.05;
    // As loaded from a scenario; SH_P even beyond its limit, which the stow does not consult.
    const double pose[6] = {Deg(150), Deg(-15), Deg(-30.123456789), 0.2101010101, 0, Deg(33.3)};
    std::copy(std::begin(pose), std::end(pose), s.arm.angle);
    s.arm.stowing = true;
    std::vector<int> started;
    int steps = 0;
    while (s.arm.stowing && steps < 200000) {
        // Sampled before the step so that a change from idle to moving marks the start of a
        // motion; the joint is then noted in the order of starts.
        const bool wasMoving = s.arm.moving;
        StepAndFrame(s);
        if (!wasMoving && s.arm.moving) started.push_back(s.arm.joint);
        ++steps;
    }
    EXPECT_FALSE(s.arm.stowing);
    // Exactly zero, not merely close: any remainder left by single-precision increments must be
    // gone when the stow ends.
    for (int j = 0; j < 6; ++j) EXPECT_EQ(s.arm.angle[j], 0.0) << j;
    ASSERT_FALSE(started.empty());
    EXPECT_EQ(started.front(), 5);
    EXPECT_EQ(started.back(), 0);
    // Read backwards the list must not decrease. Repeats are allowed, so a joint may need more
    // than one motion, but the stow may not return to a joint it has already left.
    EXPECT_TRUE(std::is_sorted(started.rbegin(), started.rend())) << "joints in the order 5, 4, 3, 2, 1, 0";
    EXPECT_EQ(std::count(started.begin(), started.end(), 4), 0) << "a joint at 0 does not move";
    EXPECT_EQ(Host(s).animationCount, 0);
    EXPECT_FALSE(s.arm.moving);
}

// With all joints at zero there is nothing to move, so one step drops the request without
// registering an animation.
TEST_F(Arm, StowFromTheStowedPoseClearsTheRequestInTheFirstStep) {
    auto& s = Shuttle();
    s.arm.stowing = true;
    Step(s);
    EXPECT_FALSE(s.arm.stowing);
    EXPECT_TRUE(Calls().empty()) << RecordText();
}

// Without frames (no visual, or steps faster than frames) a motion's armProc
// still reaches armAngle before the next motion starts over from 0.
TEST_F(Arm, MotionsWithoutFramesStillReachTheJointAngles) {
    auto& s = Shuttle();
    world.simdt = 0.1;
    ASSERT_TRUE(s.arm.RequestJointMove(0, +1));
    RunMotion(*this, s, false);
    // Starting again on the same joint resets the progress, so the first ten degrees must be added
    // to the angle before that happens, or the total below would be 10 instead of 20.
    ASSERT_TRUE(s.arm.RequestJointMove(0, +1));
    RunMotion(*this, s, false);
    ASSERT_TRUE(s.arm.RequestJointMove(2, -1));
    RunMotion(*this, s, false);
    EXPECT_NEAR(s.arm.angle[0], Deg(20), 1e-6);
    EXPECT_EQ(s.arm.angle[2], 0.0) << "the last motion waits for a frame";
    // One frame is enough to hand over the whole pending motion, however many steps built it up.
    Frame(s);
    EXPECT_NEAR(s.arm.angle[2], Deg(-10), 1e-6);

    s.arm.stowing = true;
    int steps = 0;
    // No frame runs in this loop, so the stow itself has to bring pending progress into the angles
    // before it judges a joint to be at zero.
    while (s.arm.stowing && steps < 100000) {
        Step(s);
        ++steps;
    }
    EXPECT_FALSE(s.arm.stowing);
    for (int j = 0; j < 6; ++j) EXPECT_EQ(s.arm.angle[j], 0.0) << j;
}

}  // namespace
