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
    // The cap turns a motion that never ends into a failed check instead of a hanging test.
    while (s.armMoving && n < 100000) {
        frames ? m.StepAndFrame(s) : m.Step(s);
        ++n;
    }
    return n;
}

// Places a joint, asks for one step and follows the outcome. A refusal must leave the angle, the
// moving flag and the host untouched; an accepted move must register one animation, reach its
// target and release the animation again.
TEST_F(Arm, JointMovesEndStrictlyInsideTheLimits) {
    struct Case {
        int joint;
        double startDeg, stepDeg;
        int direction;
        bool accepted;
        double endDeg;
    };
    // The end of the step decides, not the start: joint 0 may go from 140 to 141 degrees but not
    // to 150, and from 9 down to -1 but not from 7 to -3.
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
        s.armAngle[c.joint] = Deg(c.startDeg);
        // Written as the same products that CycleArmStep yields, so that armStep holds the very
        // doubles used in operation.
        s.armStep = c.stepDeg == 10 ? 10 * corvanta::RAD : c.stepDeg == 1 ? corvanta::RAD : 0.1 * corvanta::RAD;
        const std::string what = "joint " + std::to_string(c.joint) + " from " + std::to_string(c.startDeg);
        EXPECT_EQ(s.RequestJointMove(c.joint, c.direction), c.accepted) << what;
        if (!c.accepted) {
            EXPECT_TRUE(Calls().empty()) << what;
            EXPECT_FALSE(s.armMoving);
            EXPECT_EQ(s.armAngle[c.joint], Deg(c.startDeg)) << what;
            continue;
        }
        EXPECT_EQ(s.armJoint, c.joint);
        EXPECT_EQ(s.armTarget, c.direction * s.armStep);
        // The animation is registered by the request itself, before any step has run.
        EXPECT_EQ(Ops(), std::vector<std::string>{"RegisterAnimation"}) << what;
        RunMotion(*this, s);
        // armProc ends exactly on the target, whereas the angle is a sum of single-precision
        // increments and is compared with a tolerance.
        EXPECT_EQ(s.armProc, s.armTarget) << what;
        EXPECT_NEAR(s.armAngle[c.joint], Deg(c.endDeg), 1e-6) << what;
        EXPECT_EQ(Host(s).animationCount, 0);
    }
}

TEST_F(Arm, WristRollReaches440DegreesInTenDegreeStepsAndNoFurther) {
    auto& s = Shuttle();
    world.simdt = 0.1;
    int moves = 0;
    // The refusal ends the loop: after 44 moves the joint stands at 440 degrees, and 450 is past
    // the limit. The count of 100 is there in case no refusal comes.
    while (s.RequestJointMove(5, +1) && moves < 100) {
        RunMotion(*this, s);
        ++moves;
    }
    EXPECT_EQ(moves, 44);
    EXPECT_NEAR(s.armAngle[5], Deg(440), 1e-5);
    s.CycleArmStep();  // 1 degree: 441 is still inside
    EXPECT_TRUE(s.RequestJointMove(5, +1));
}

TEST_F(Arm, NoMotionStartsWhileOneRunsItsFinishingStepIncluded) {
    auto& s = Shuttle();
    world.simdt = 0.1;
    ASSERT_TRUE(s.RequestJointMove(1, +1));
    bool sawDone = false;
    // Requests are repeated before each step, for every joint and both directions, so the step
    // between the done flag and the end of the motion is covered too.
    while (s.armMoving) {
        for (int j = 0; j < 6; ++j)
            for (int dir : {+1, -1}) EXPECT_FALSE(s.RequestJointMove(j, dir)) << j;
        // Read before the step, this proves that requests were also refused while armDone was set
        // and the motion not yet released.
        sawDone = sawDone || s.armDone;
        StepAndFrame(s);
    }
    EXPECT_TRUE(sawDone);
    // The refused requests must not have replaced the running joint or registered another
    // animation.
    EXPECT_EQ(s.armJoint, 1);
    EXPECT_EQ(CallsOf("RegisterAnimation").size(), 1u);
    EXPECT_TRUE(s.RequestJointMove(2, -1));
}

TEST_F(Arm, RequestsOutsideTheJointsOrWithoutADirectionAreRefused) {
    auto& s = Shuttle();
    // Just below the range of 0 to 5, just above it and far beyond.
    for (int j : {-1, 6, 1000}) EXPECT_FALSE(s.RequestJointMove(j, +1));
    EXPECT_FALSE(s.RequestJointMove(0, 0));
    EXPECT_TRUE(Calls().empty());
}

TEST_F(Arm, StepSizeCyclesThroughItsThreeValuesAndARunningMotionKeepsItsTarget) {
    auto& s = Shuttle();
    EXPECT_EQ(s.armStep, 10 * corvanta::RAD);
    ASSERT_TRUE(s.RequestJointMove(0, +1));
    s.CycleArmStep();
    EXPECT_EQ(s.armStep, corvanta::RAD);
    s.CycleArmStep();
    EXPECT_EQ(s.armStep, 0.1 * corvanta::RAD);
    s.CycleArmStep();
    EXPECT_EQ(s.armStep, 10 * corvanta::RAD);
    // The target was fixed at the request, so the later changes of armStep do not alter it.
    EXPECT_EQ(s.armTarget, 10 * corvanta::RAD);
    // A step size that is none of the three values stays as it is when cycled.
    s.armStep = 0.3;
    s.CycleArmStep();
    EXPECT_EQ(s.armStep, 0.3);
}

TEST_F(Arm, ATenDegreeMotionEndsOnItsTargetAndAddsItsSinglePrecisionIncrements) {
    auto& s = Shuttle();
    world.simdt = 0.02;
    const double start = Deg(20);
    s.armAngle[3] = start;
    ASSERT_TRUE(s.RequestJointMove(3, -1));
    double added = 0;
    while (s.armMoving) {
        Step(s);
        // Repeats the arm's own bookkeeping: the part not yet shown, narrowed to float and summed
        // in double. It has to be read between Step and Frame, because the frame brings
        // armProcShown up to armProc.
        added += static_cast<double>(static_cast<float>(s.armProc - s.armProcShown));
        Frame(s);
    }
    EXPECT_EQ(s.armProc, s.armTarget);
    EXPECT_EQ(s.armProc, -Deg(10));
    // Exact equality holds because both sides add the same narrowed increments; the nominal 10
    // degrees is met only within the tolerance below.
    EXPECT_EQ(s.armAngle[3], start + added);
    EXPECT_NEAR(s.armAngle[3], Deg(10), 1e-6);
}

// A step that lands exactly on the target ends the motion there: that step
// sets the done flag, the next one unregisters. Binary fractions keep every
// sum exact: 0.3125 s at 0.05 rad/s is 2^-6 rad a step, four steps to 2^-4.
TEST_F(Arm, AStepLandingExactlyOnTheTargetEndsTheMotionAndTheNextUnregisters) {
    for (double start : {0.0625, -0.0625}) {  // the stow drives each back: target -start
        SCOPED_TRACE(testing::Message() << "from " << start << " rad");
        auto& s = Shuttle();
        world.simdt = 0.3125;
        s.armAngle[2] = start;
        s.armStowing = true;
        // The first step both starts the stow motion and advances it, so three steps reach
        // 0.046875 rad and the fourth lands on 0.0625.
        for (int i = 0; i < 3; ++i) Step(s);
        EXPECT_FALSE(s.armDone);
        Step(s);
        EXPECT_EQ(s.armProc, -start);
        EXPECT_TRUE(s.armDone);
        EXPECT_TRUE(CallsOf("UnregisterAnimation").empty());
        Step(s);
        EXPECT_FALSE(s.armMoving);
        EXPECT_EQ(CallsOf("UnregisterAnimation").size(), 1u) << RecordText();
        // The step that unregisters must not move the joint any further.
        EXPECT_EQ(s.armProc, -start);
    }
}

TEST_F(Arm, StowMovesTheWristRollFirstTheShoulderPitchLastAndEndsExactlyStowed) {
    auto& s = Shuttle();
    world.simdt = 0.05;
    // As loaded from a scenario; SH_P even beyond its limit, which the stow does not consult.
    const double pose[6] = {Deg(150), Deg(-15), Deg(-30.123456789), 0.2101010101, 0, Deg(33.3)};
    std::copy(std::begin(pose), std::end(pose), s.armAngle);
    s.armStowing = true;
    std::vector<int> started;
    int steps = 0;
    while (s.armStowing && steps < 200000) {
        const bool wasMoving = s.armMoving;
        StepAndFrame(s);
        // A motion is noted when a step turns armMoving on, which gives the sequence of joints the
        // stow chose.
        if (!wasMoving && s.armMoving) started.push_back(s.armJoint);
        ++steps;
    }
    EXPECT_FALSE(s.armStowing);
    // Exactly zero is required, even though a start such as -30.123456789 degrees is not met
    // exactly by float increments.
    for (int j = 0; j < 6; ++j) EXPECT_EQ(s.armAngle[j], 0.0) << j;
    ASSERT_FALSE(started.empty());
    EXPECT_EQ(started.front(), 5);
    EXPECT_EQ(started.back(), 0);
    // Sorted when read backwards means the joint numbers never rise. Equal neighbours are allowed,
    // so a joint may be driven more than once.
    EXPECT_TRUE(std::is_sorted(started.rbegin(), started.rend())) << "joints in the order 5, 4, 3, 2, 1, 0";
    EXPECT_EQ(std::count(started.begin(), started.end(), 4), 0) << "a joint at 0 does not move";
    EXPECT_EQ(Host(s).animationCount, 0);
    EXPECT_FALSE(s.armMoving);
}

TEST_F(Arm, StowFromTheStowedPoseClearsTheRequestInTheFirstStep) {
    auto& s = Shuttle();
    s.armStowing = true;
    // With all angles at 0 there is nothing to drive, so one step drops the request without a call
    // to the host.
    Step(s);
    EXPECT_FALSE(s.armStowing);
    EXPECT_TRUE(Calls().empty()) << RecordText();
}

// Without frames (no visual, or steps faster than frames) a motion's armProc
// still reaches armAngle before the next motion starts over from 0.
TEST_F(Arm, MotionsWithoutFramesStillReachTheJointAngles) {
    auto& s = Shuttle();
    world.simdt = 0.1;
    ASSERT_TRUE(s.RequestJointMove(0, +1));
    // The last argument runs steps without frames, so the finished motion is still pending when
    // the next request comes.
    RunMotion(*this, s, false);
    ASSERT_TRUE(s.RequestJointMove(0, +1));
    RunMotion(*this, s, false);
    ASSERT_TRUE(s.RequestJointMove(2, -1));
    RunMotion(*this, s, false);
    // Each of the two motions of joint 0 was added when its successor started: 10 + 10 = 20
    // degrees.
    EXPECT_NEAR(s.armAngle[0], Deg(20), 1e-6);
    EXPECT_EQ(s.armAngle[2], 0.0) << "the last motion waits for a frame";
    // A single frame after the end is enough to hand over the whole pending motion.
    Frame(s);
    EXPECT_NEAR(s.armAngle[2], Deg(-10), 1e-6);

    // The stow starts its motions one after another without frames, so it relies on the same
    // hand-over to bring each joint to exactly 0.
    s.armStowing = true;
    int steps = 0;
    while (s.armStowing && steps < 100000) {
        Step(s);
        ++steps;
    }
    EXPECT_FALSE(s.armStowing);
    for (int j = 0; j < 6; ++j) EXPECT_EQ(s.armAngle[j], 0.0) << j;
}

}  // namespace
