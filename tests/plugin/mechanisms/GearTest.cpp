// Landing gear: the shuttle-alone motion, touchdown points, drag, and the visual.
#include "MechanismFixture.h"
#include "support/Figures.h"

#include <algorithm>

namespace {

using figures::GEAR_CS_DELTA;
using figures::GEAR_CW_DELTA;
using corvanta::MechClosed;
using corvanta::MechClosing;
using corvanta::MechOpen;
using corvanta::MechOpening;
using corvanta::MechStatus;
using figures::SHUTTLE_CROSS_SECTIONS;
using figures::SHUTTLE_CW;
using corvanta::ShuttleVessel;
using TouchdownPoints = figures::Touchdown;
using Gear = Mechanisms;

// gearDown adds the whole gear contribution to the bare shuttle's drag, otherwise none of it. The
// tolerance leaves room for the rounding of several hundred small increments per stroke. The
// host's cw array runs zPos, zNeg, x, y.
void ExpectDrag(const KvObject& host, bool gearDown, const std::string& where) {
    const double k = gearDown ? 1 : 0;
    const double tol = 1e-9;
    EXPECT_NEAR(host.crossSections.x, SHUTTLE_CROSS_SECTIONS.x + k * GEAR_CS_DELTA.x, tol) << where;
    // The gear adds nothing to the y cross section.
    EXPECT_NEAR(host.crossSections.y, SHUTTLE_CROSS_SECTIONS.y, tol) << where;
    EXPECT_NEAR(host.crossSections.z, SHUTTLE_CROSS_SECTIONS.z + k * GEAR_CS_DELTA.z, tol) << where;
    EXPECT_NEAR(host.cw[0], SHUTTLE_CW.zPos + k * GEAR_CW_DELTA.zPos, tol) << where;
    EXPECT_NEAR(host.cw[1], SHUTTLE_CW.zNeg + k * GEAR_CW_DELTA.zNeg, tol) << where;
    EXPECT_NEAR(host.cw[2], SHUTTLE_CW.x + k * GEAR_CW_DELTA.x, tol) << where;
    EXPECT_NEAR(host.cw[3], SHUTTLE_CW.y + k * GEAR_CW_DELTA.y, tol) << where;
}

/// Steps until the gear is at rest again; how many steps that took.
int StepsToRest(Mechanisms& m, ShuttleVessel& s) {
    int n = 0;
    // Rest comes one step after the end is reached: that step sets done, the next one sets the
    // final status and clears moving. The limit turns a gear that never stops into a failed check
    // instead of a hang.
    while (s.gear.moving && n < 100000) {
        m.Step(s);
        ++n;
    }
    return n;
}

void ExpectPoints(const KvObject& host, const TouchdownPoints& p) {
    EXPECT_EQ(host.touchdown[0], p.pt1);
    EXPECT_EQ(host.touchdown[1], p.pt2);
    EXPECT_EQ(host.touchdown[2], p.pt3);
}

TEST_F(Gear, NothingHappensOutsideTheShuttleAlone) {
    // The last value is no named configuration; it must be treated like the other stacks.
    for (auto config : {corvanta::ConfigPad, corvanta::ConfigBoost, corvanta::ConfigTank,
                        static_cast<corvanta::StackConfig>(7)}) {
        auto& s = Shuttle(config);
        s.gear.ToggleGear(s.staging.config);
        EXPECT_EQ(s.gear.status, MechClosed);
        // As a loaded scenario leaves it: in motion, but not restarted here.
        s.gear.status = MechOpening;
        s.gear.proc = 0.4;
        // Outside the shuttle alone this must not start the motion: moving stays false, and the
        // steps leave status and position as loaded.
        s.gear.RegisterGearAnim(s.staging.config);
        for (int i = 0; i < 10; ++i) Step(s);
        EXPECT_EQ(s.gear.status, MechOpening) << config;
        EXPECT_EQ(s.gear.proc, 0.4);
        EXPECT_FALSE(s.gear.moving);
        // The stack's own staging runs in these steps; the gear's calls do not.
        for (const char* op : {"RegisterAnimation", "kapiGetSimStep", "SetTouchdownPoints", "GetCrossSections", "GetCW"})
            EXPECT_TRUE(CallsOf(op).empty()) << op << "\n" << RecordText();
    }
}

TEST_F(Gear, TouchdownPointsSwitchOnlyInTheStepThatReachesAnEnd) {
    // The touchdown points do not depend on the flight model, unlike the drag.
    for (int fm : {0, 1}) {
        world.flightModel = fm;
        auto& s = Shuttle();
        world.simdt = 0.01;
        s.gear.ToggleGear(s.staging.config);
        int steps = 0;
        while (!s.gear.done) {
            Step(s);
            ++steps;
            // Checked after every step: no call before the end is reached, and exactly one in the
            // step that sets done.
            EXPECT_EQ(CallsOf("SetTouchdownPoints").size(), s.gear.done ? 1u : 0u) << steps;
        }
        // A full stroke at 0.3 per second takes 3.33 s. In steps of 0.01 s that is about 334 steps
        // or 3.34 s, so the tolerance is one step and a little.
        EXPECT_NEAR(steps * 0.01, 1 / 0.3, 0.011);
        ExpectPoints(Host(s), figures::GEAR_DOWN_TOUCHDOWN);
        StepsToRest(*this, s);
        EXPECT_EQ(s.gear.status, MechOpen);
        EXPECT_EQ(s.gear.proc, 1.0);
        // The finishing step after the end must not set the points a second time.
        EXPECT_EQ(CallsOf("SetTouchdownPoints").size(), 1u);

        ClearCalls();
        s.gear.ToggleGear(s.staging.config);
        while (!s.gear.done) {
            // Looked at before the step, so the step that reaches the end is left out and its call
            // is checked after the loop.
            EXPECT_TRUE(CallsOf("SetTouchdownPoints").empty());
            Step(s);
        }
        ExpectPoints(Host(s), figures::GEAR_UP_TOUCHDOWN);
        StepsToRest(*this, s);
        EXPECT_EQ(s.gear.status, MechClosed);
        EXPECT_EQ(s.gear.proc, 0.0);
        EXPECT_EQ(CallsOf("SetTouchdownPoints").size(), 1u);
        EXPECT_EQ(Host(s).animationCount, 0);
    }
}

// A step that lands exactly on an end has reached it, touchdown points and
// all: 2.5 s at 0.3 per second is 0.75 exactly.
TEST_F(Gear, AStepLandingExactlyOnAnEndSwitchesTheTouchdownPointsThere) {
    // The test needs sums that are exact in double. With any rounding the step would stop short of
    // the end or pass it, and the landing itself would go untested.
    ASSERT_EQ(0.25 + 2.5 * 0.3, 1.0);
    ASSERT_EQ(0.75 - 2.5 * 0.3, 0.0);
    struct Case {
        MechStatus from, to;
        double start, end;
        figures::Touchdown points;
    };
    for (const Case& c : {Case{MechClosed, MechOpen, 0.25, 1, figures::GEAR_DOWN_TOUCHDOWN},
                          Case{MechOpen, MechClosed, 0.75, 0, figures::GEAR_UP_TOUCHDOWN}}) {
        auto& s = Shuttle();
        world.simdt = 2.5;
        // At rest but part way along, so that the toggle picks the direction and a single 2.5 s
        // step covers the remaining 0.75.
        s.gear.status = c.from;
        s.gear.proc = c.start;
        s.gear.ToggleGear(s.staging.config);
        Step(s);
        EXPECT_EQ(s.gear.proc, c.end);
        EXPECT_TRUE(s.gear.done) << c.to;
        ASSERT_EQ(CallsOf("SetTouchdownPoints").size(), 1u) << RecordText();
        ExpectPoints(Host(s), c.points);
        // This step only finishes the motion; the position is already at its end.
        Step(s);
        EXPECT_EQ(s.gear.status, c.to);
        EXPECT_EQ(Host(s).animationCount, 0);
    }
}

TEST_F(Gear, DragFollowsThePositionStepByStepWithFlightModelOne) {
    auto& s = Shuttle();
    // Writes the bare shuttle's drag, the base that the increments are added to.
    s.staging.SetShuttleConfig();
    world.simdt = 0.01;
    s.gear.ToggleGear(s.staging.config);
    // Drops the calls of the set-up and the toggle, so the list below is that of one step.
    ClearCalls();
    Step(s);
    // The position after one step, 0.003. The x cross section therefore grows by 0.003 * 10 = 0.03
    // and z by 0.009.
    const double d = 0.01 * 0.3;
    // Compared exactly, which is why the sums are spelled out in this form.
    EXPECT_EQ(Host(s).crossSections, (VECTOR3{SHUTTLE_CROSS_SECTIONS.x + d * 10, SHUTTLE_CROSS_SECTIONS.y + d * 0,
                                              SHUTTLE_CROSS_SECTIONS.z + d * 3}));
    EXPECT_EQ(Host(s).cw[0], SHUTTLE_CW.zPos + d * 0.1);
    EXPECT_EQ(Host(s).cw[3], SHUTTLE_CW.y + d * 0.2);
    // The order shows how drag is kept: each step reads the host's present values, adds its share
    // and writes them back. Anything else that rewrites the drag during a stroke thus changes the
    // base of the later increments.
    EXPECT_EQ(Ops(), (std::vector<std::string>{"kapiGetSimStep", "GetFlightModel", "GetCrossSections",
                                               "SetCrossSections", "GetCW", "SetCW"}));

    StepsToRest(*this, s);
    ExpectDrag(Host(s), true, "extended");
    s.gear.ToggleGear(s.staging.config);
    StepsToRest(*this, s);
    ExpectDrag(Host(s), false, "retracted");
}

TEST_F(Gear, DragIsLeftAloneWithFlightModelZero) {
    world.flightModel = 0;
    auto& s = Shuttle();
    s.staging.SetShuttleConfig();
    s.gear.ToggleGear(s.staging.config);
    StepsToRest(*this, s);
    s.gear.ToggleGear(s.staging.config);
    // Two reversals before any step: closing, opening, closing again, so the gear ends retracted.
    s.gear.ToggleGear(s.staging.config);
    s.gear.ToggleGear(s.staging.config);
    StepsToRest(*this, s);
    ExpectDrag(Host(s), false, "after the strokes");
    // With flight model 0 the drag is not even read.
    EXPECT_TRUE(CallsOf("GetCrossSections").empty());
    EXPECT_EQ(CallsOf("SetCW").size(), 1u);  // the set-up's own
}

// However the gear was loaded or set up, a full extension ends on the
// gear-down drag and a full retraction on the gear-up drag.
TEST_F(Gear, StrokesKeepTheirSumsWhenLoadedOrSetUpInMidStroke) {
    struct Case {
        const char* name;
        MechStatus status;
        double proc;
        double setUpAt;  ///< position at which a set-up rewrites the drag during the first stroke; -1 none
    };
    const Case cases[] = {
        {"loaded extending", MechOpening, 0.5, -1},
        {"loaded retracting", MechClosing, 0.5, -1},
        {"loaded extended", MechOpen, 1, -1},
        {"loaded extended at an odd position", MechOpen, 0.3, -1},
        {"loaded retracted at an odd position", MechClosed, 0.6, -1},
        {"set up while extending", MechClosed, 0, 0.5},
        {"set up while retracting", MechOpen, 1, 0.4},
        {"set up in the step that reached the end", MechClosed, 0, 1},
    };
    for (const Case& c : cases) {
        auto& s = Shuttle();
        world.simdt = 0.01;
        s.gear.status = c.status;
        s.gear.proc = c.proc;
        s.staging.SetShuttleConfig();  // gear-down drag only when extended
        // A gear loaded in motion carries on in its own direction. One loaded at rest is toggled,
        // so its first stroke leads away from the loaded end, even from an odd position such as
        // extended at 0.3.
        if (c.status == MechOpening || c.status == MechClosing)
            s.gear.RegisterGearAnim(s.staging.config);  // as the loader restarts it
        else
            s.gear.ToggleGear(s.staging.config);
        bool setUp = false;
        while (s.gear.moving) {
            Step(s);
            // For a set-up at 1 the test waits for done, which falls between reaching the end and
            // the finishing step. Otherwise the direction decides: extending passes the mark from
            // below, retracting from above.
            const bool reached = c.setUpAt == 1               ? s.gear.done
                                 : s.gear.status == MechOpening ? s.gear.proc >= c.setUpAt
                                                               : s.gear.proc <= c.setUpAt;
            // The set-up runs once. The check for setUpAt >= 0 is needed because an extending gear
            // has always passed -1.
            if (!setUp && c.setUpAt >= 0 && reached) {
                s.staging.SetShuttleConfig();  // as a payload release or EVA spawn runs it
                setUp = true;
            }
        }
        // Makes sure a case that asks for a set-up really had one.
        ASSERT_TRUE(c.setUpAt < 0 || setUp) << c.name;
        // The end reached decides the drag, not the distance covered: a gear loaded extending at
        // 0.5 moves only half a stroke but must end on the full gear-down drag.
        ExpectDrag(Host(s), s.gear.status == MechOpen, std::string(c.name) + ", first stroke");
        // One more stroke each way, since a wrong share left by the first stroke would carry over
        // into these.
        for (int stroke = 2; stroke <= 3; ++stroke) {
            s.gear.ToggleGear(s.staging.config);
            StepsToRest(*this, s);
            ExpectDrag(Host(s), s.gear.status == MechOpen, std::string(c.name) + ", stroke " + std::to_string(stroke));
        }
    }
}

TEST_F(Gear, ReversalMidStrokeKeepsTheSums) {
    auto& s = Shuttle();
    s.staging.SetShuttleConfig();
    world.simdt = 0.01;
    s.gear.status = MechOpening;
    s.gear.proc = 0.5;
    s.gear.RegisterGearAnim(s.staging.config);
    // 50 steps of 0.01 s at 0.3 per second bring the gear from 0.5 to 0.65, where it turns back.
    for (int i = 0; i < 50; ++i) Step(s);
    s.gear.ToggleGear(s.staging.config);
    StepsToRest(*this, s);
    EXPECT_EQ(s.gear.status, MechClosed);
    ExpectDrag(Host(s), false, "retracted after the reversal");
    // The reversal goes on under the registration made at the start.
    EXPECT_EQ(CallsOf("RegisterAnimation").size(), 1u);
}

double FirstLaw(double p) { return std::min(p, 0.5) / 0.5 * Deg(99); }

TEST_F(Gear, GearDoorsStandAt99DegreesByHalfStrokeAndLegsWaitUntil03) {
    auto& s = Shuttle();
    VISUALHANDLE vis = NewVisual(s);
    struct Door {
        int group;
        VECTOR3 ref, axis;
        // The sign mirrors the two sides; 0.95 makes the doors of groups 102 to 105 stop at 94.05
        // degrees.
        double factor;
    };
    const Door doors[] = {
        {96, {-0.52, -2.19, 17}, {0, 0.195, 0.981}, 1},
        {97, {-0.52, -2.19, 17}, {0, 0.195, 0.981}, 1},
        {98, {0.52, -2.19, 17}, {0, 0.195, 0.981}, -1},
        {99, {0.52, -2.19, 17}, {0, 0.195, 0.981}, -1},
        {102, {4.8, -2.47, -4.69}, {0, 0.0328, 0.9994}, -0.95},
        {103, {4.8, -2.47, -4.69}, {0, 0.0328, 0.9994}, -0.95},
        {104, {-4.8, -2.47, -4.69}, {0, 0.0328, 0.9994}, 0.95},
        {105, {-4.8, -2.47, -4.69}, {0, 0.0328, 0.9994}, 0.95},
    };
    const int legs[] = {100, 101, 106, 107, 108, 109};
    // 0.28 just short of the legs' start, 0.49 just short of the doors' full angle
    for (double p : {0.1, 0.2, 0.28, 0.3, 0.4, 0.49, 0.5, 0.7, 1.0}) {
        // The position is set by hand without a step. Each frame turns the groups on from the
        // position shown last, so the values must add up over the whole loop.
        s.gear.proc = p;
        Frame(s);
        for (const Door& d : doors) {
            const auto expected = standin::Pose::Rotation(d.ref, d.axis, FirstLaw(p) * d.factor);
            EXPECT_LT(PoseOf(vis, 0, d.group).Distance(expected), 1e-6) << d.group << " at " << p;
        }
        // Legs rest up to 0.3 and then turn linearly over the remaining 0.7: at 0.49 by 0.19 / 0.7
        // * 95.5, about 25.9 degrees. The tolerance of 0.05 degrees covers the rounded 95.5.
        for (int g : legs) {
            if (p <= 0.3)
                EXPECT_TRUE(PoseOf(vis, 0, g).IsIdentity()) << g << " at " << p;
            else
                EXPECT_NEAR(PoseOf(vis, 0, g).Angle(), (p - 0.3) / 0.7 * Deg(95.5), Deg(0.05)) << g << " at " << p;
        }
    }
    // Legs turn about x through their hinges.
    EXPECT_LT(PoseOf(vis, 0, 100).Distance(standin::Pose::Rotation({0, -1.5, 16.95}, {1, 0, 0}, 0.7 * 3.14159265359 * 0.7579)), 1e-6);
    // The full leg angle unrounded: 0.7 * 180 * 0.7579 = 95.4954 degrees. Groups 100 and 109 share
    // it but have different hinges.
    EXPECT_LT(PoseOf(vis, 0, 109).Distance(standin::Pose::Rotation({0, -2, -4.3}, {1, 0, 0}, 0.7 * 3.14159265359 * 0.7579)), 1e-6);

    ClearCalls();
    s.gear.proc = 0.8;  // beyond half stroke the doors stand still: only the legs turn
    Frame(s);
    EXPECT_EQ(TransformsOnGroups(96, 99) + TransformsOnGroups(102, 105), 0);
    // One transform for each of the six leg groups.
    EXPECT_EQ(TransformsOnGroups(100, 101) + TransformsOnGroups(106, 109), 6);
}

TEST_F(Gear, AFullStrokeShownFrameByFrameEndsWhereOneFrameWouldShowIt) {
    auto& s = Shuttle();
    VISUALHANDLE vis = NewVisual(s);
    world.simdt = 0.01;
    s.gear.ToggleGear(s.staging.config);
    while (s.gear.moving) StepAndFrame(s);
    // A second shuttle put straight at the end position; its new visual is posed in one go and
    // serves as the reference.
    auto& fresh = Shuttle();
    fresh.gear.proc = 1;
    VISUALHANDLE once = NewVisual(fresh);
    // The tolerance allows for the rounding of over 300 small turns in the frame-by-frame pose.
    for (int g = 96; g <= 109; ++g) EXPECT_LT(PoseOf(vis, 0, g).Distance(PoseOf(once, 0, g)), 1e-6) << g;
}

}  // namespace
