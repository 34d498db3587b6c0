// The arm on the visual: the shuttle mesh's arm groups, the EVA platform and
// the grappled payload, posed as one ApplyArmTransforms of armAngle poses them.
#include "MechanismFixture.h"

#include <algorithm>

namespace {

using corvanta::ShuttleVessel;
using ArmVisual = Mechanisms;

// Position of the platform mesh's origin in the shuttle mesh's frame: a point p of the platform
// mesh lies at p + PLATFORM_OFS on the shuttle.
const VECTOR3 PLATFORM_OFS = {-2.59805, 1.69209, -5.15524};

/// A platform on the arm and a grappled payload of three groups in the bay.
ShuttleVessel& Loaded(ShuttleVessel& s) {
    s.arm.evaPlatform = true;
    s.payload.grappled = true;
    s.payload.offset = {0.3, 0.5, -2};
    // Each payload group takes six transforms per application, so three groups make the 18 counted
    // further down.
    s.payload.meshGroups = 3;
    return s;
}

// joint indexes arm.angle (0 to 5); direction is +1 or -1.
struct Move {
    int joint, direction;
    int stepChanges;  ///< step-size changes before the move
};

class ArmPose : public ArmVisual {
protected:
    /// A key-started move followed through to its end, a frame after every step.
    void Run(ShuttleVessel& s, const Move& m) {
        for (int i = 0; i < m.stepChanges; ++i) s.arm.CycleArmStep();
        // A request the arm refuses is skipped without failing the test, so a sequence may hold
        // moves that do not run.
        if (!s.arm.RequestJointMove(m.joint, m.direction)) return;
        while (s.arm.moving) StepAndFrame(s);
    }

    /// A visual never posed before, given one ApplyArmTransforms.
    VISUALHANDLE PosedOnce(ShuttleVessel& s) {
        // The new visual is made directly in the world, which poses nothing, and swapped in as the
        // vessel's own for a single application. This gives the reference that a pose built up
        // over many frames is compared with.
        VISUALHANDLE kept = s.visual.handle;
        s.visual.handle = world.CreateVisual(s.GetHandle());
        s.arm.ApplyArmTransforms();
        VISUALHANDLE once = s.visual.handle;
        // The old handle must come back, or later frames would go on posing the reference instead
        // of the visual under test.
        s.visual.handle = kept;
        return once;
    }

    // Takes the largest deviation over all compared groups of the three meshes. The payload is
    // looked up as mesh 2, which holds only with the platform aboard; without it the payload is
    // mesh 1.
    void ExpectSamePose(const ShuttleVessel& s, VISUALHANDLE vis, VISUALHANDLE once, const std::string& what) {
        double worst = 0;
        for (int g = 50; g <= 56; ++g) worst = std::max(worst, PoseOf(vis, 0, g).Distance(PoseOf(once, 0, g)));
        for (int g = 0; g < 36 && s.arm.evaPlatform; ++g)
            worst = std::max(worst, PoseOf(vis, 1, g).Distance(PoseOf(once, 1, g)));
        for (int g = 0; g < s.payload.meshGroups; ++g)
            worst = std::max(worst, PoseOf(vis, 2, g).Distance(PoseOf(once, 2, g)));
        // Not zero, because a pose reached frame by frame sums many float angles while the
        // reference takes each joint's angle in one go.
        EXPECT_LT(worst, 1e-7) << what;
        // Groups 50 and 56 frame the moving ones and must stay at rest. The comparison above would
        // miss it if both visuals had moved them alike.
        EXPECT_TRUE(PoseOf(vis, 0, 50).IsIdentity() && PoseOf(vis, 0, 56).IsIdentity()) << what;
    }
};

TEST_F(ArmPose, AnySequenceOfMovesLeavesThePoseOneApplicationGives) {
    const std::vector<std::vector<Move>> sequences = {
        {{0, +1, 0}},
        {{0, +1, 0}, {1, +1, 0}, {2, -1, 0}, {3, +1, 0}, {4, -1, 0}, {5, +1, 0}},
        {{1, -1, 0}, {1, -1, 0}, {5, -1, 1}, {2, -1, 1}, {0, +1, 2}, {4, +1, 0}, {3, -1, 0}},
        {{2, -1, 0}, {2, -1, 0}, {2, -1, 0}, {0, +1, 0}, {5, +1, 0}, {5, +1, 0}, {1, +1, 0}, {2, +1, 0}},
    };
    world.simdt = 0.05;
    for (std::size_t i = 0; i < sequences.size(); ++i) {
        auto& s = Loaded(Shuttle());
        VISUALHANDLE vis = NewVisual(s);
        for (const Move& m : sequences[i]) Run(s, m);
        ExpectSamePose(s, vis, PosedOnce(s), "sequence " + std::to_string(i));
    }
}

// The platform and the payload ride on the tip: each moves as the wrist's
// group 53 does, seen from its own mesh frame.
TEST_F(ArmPose, PlatformAndPayloadMoveRigidlyWithTheTipAndTheShoulderStaysPut) {
    auto& s = Loaded(Shuttle());
    VISUALHANDLE vis = NewVisual(s);
    world.simdt = 0.1;
    for (const Move& m : {Move{0, +1, 0}, Move{1, -1, 0}, Move{2, -1, 0}, Move{4, +1, 0}, Move{5, +1, 0}}) Run(s, m);
    const auto tip = PoseOf(vis, 0, 53);
    // Guards against an empty pass: with an unmoved tip the comparisons below would hold
    // trivially.
    EXPECT_GT(tip.Angle(), Deg(5));
    // Three points not on one line fix a rigid motion, so agreement on these is agreement on the
    // whole pose.
    for (const VECTOR3 p : {VECTOR3{0, 0, 0}, VECTOR3{1, 2, 3}, VECTOR3{-4, 0.5, 7}}) {
        for (const auto& [mesh, ofs] : {std::pair{1, PLATFORM_OFS}, std::pair{2, s.payload.offset}}) {
            const VECTOR3 carried = PoseOf(vis, mesh, 0).Apply(p);
            // The tip's motion is known in the shuttle frame, so the point is shifted there first:
            // payload point {1, 2, 3} with offset {0.3, 0.5, -2} becomes {1.3, 2.5, 1}. The
            // carried point gets the same offset after its motion.
            const VECTOR3 byTip = tip.Apply({p.x + ofs.x, p.y + ofs.y, p.z + ofs.z});
            EXPECT_NEAR(carried.x + ofs.x, byTip.x, 1e-9) << mesh;
            EXPECT_NEAR(carried.y + ofs.y, byTip.y, 1e-9) << mesh;
            EXPECT_NEAR(carried.z + ofs.z, byTip.z, 1e-9) << mesh;
        }
    }
    // The pivot that group 51 turns about; the group's motion must map it onto itself.
    const VECTOR3 shoulder{-2.55, 1.5, 10.4186};
    const VECTOR3 moved = PoseOf(vis, 0, 51).Apply(shoulder);
    EXPECT_NEAR(moved.x - shoulder.x, 0, 1e-12);
    EXPECT_NEAR(moved.y - shoulder.y, 0, 1e-12);
    EXPECT_NEAR(moved.z - shoulder.z, 0, 1e-12);
}

TEST_F(ArmVisual, OneApplicationTurnsSeventeenShuttleGroups216PlatformGroupsAndSixPerPayloadGroup) {
    auto& s = Loaded(Shuttle());
    s.payload.meshGroups = 4;
    s.visual.handle = world.CreateVisual(s.GetHandle());
    // The only angle that is not zero, so its transforms can be told from the other joints' in the
    // record.
    s.arm.angle[0] = 0.3;
    for (bool undo : {false, true}) {
        // Cleared in each pass, so after the loop the record holds the undo calls alone.
        ClearCalls();
        undo ? s.arm.UndoArmTransforms() : s.arm.ApplyArmTransforms();
        EXPECT_EQ(TransformsOn(0), 17) << undo;
        EXPECT_EQ(TransformsOn(1), 216) << undo;
        EXPECT_EQ(TransformsOn(2), 24) << undo;
        // The total rules out calls of any other kind.
        EXPECT_EQ(Calls().size(), 17u + 216u + 24u);
    }
    // Undo turns back base to tip what Apply turned tip to base.
    const auto undo = CallsOf("MeshgroupTransform");
    EXPECT_EQ(Arg<MESHGROUP_TRANSFORM>(undo.front(), 1).angle, -0.0f) << "SH_Y first";
    EXPECT_EQ(Arg<MESHGROUP_TRANSFORM>(undo[5], 1).angle, -0.3f) << "then SH_P";
    EXPECT_EQ(Arg<MESHGROUP_TRANSFORM>(undo[5], 1).group, 51);
}

TEST_F(ArmVisual, APayloadMovesOnlyWhileGrappledAndAboard) {
    struct Case {
        bool platform, grappled, jettisoned;
        int groups;
        // payloadMesh is 2 behind a platform and 1 without one; expected counts the transforms of
        // one application, 2 groups * 6 = 12 in the first case.
        int payloadMesh, expected;
    };
    for (Case c : {Case{false, true, false, 2, 1, 12}, Case{true, true, true, 2, 2, 0},
                   Case{false, true, true, 2, 1, 0}, Case{false, false, false, 2, 1, 0},
                   Case{false, true, false, 0, 1, 0}, Case{false, true, false, -3, 1, 0}}) {
        auto& s = Shuttle();
        s.arm.evaPlatform = c.platform;
        s.payload.grappled = c.grappled;
        s.payload.jettisoned = c.jettisoned;
        s.payload.meshGroups = c.groups;
        s.visual.handle = world.CreateVisual(s.GetHandle());
        // Apply and undo both stay in the record, hence the factor 2 in the counts.
        s.arm.ApplyArmTransforms();
        s.arm.UndoArmTransforms();
        EXPECT_EQ(TransformsOn(c.payloadMesh), c.platform ? 2 * c.expected : 2 * c.expected)
            << c.platform << c.grappled << c.jettisoned << c.groups;
        EXPECT_EQ(TransformsOn(2) + TransformsOn(1), (c.platform ? 2 * 216 : 0) + 2 * c.expected);
    }
}

TEST_F(ArmVisual, NoVisualNoTransformsButTheAngleStillMoves) {
    auto& s = Shuttle();
    world.simdt = 0.1;
    ASSERT_TRUE(s.arm.RequestJointMove(2, -1));
    while (s.arm.moving) StepAndFrame(s);
    EXPECT_TRUE(CallsOf("MeshgroupTransform").empty());
    EXPECT_NEAR(s.arm.angle[2], Deg(-10), 1e-6);
    // A frame counts the motion as shown even with no visual to show it on, so a later visual does
    // not get it added again.
    EXPECT_EQ(s.arm.procShown, s.arm.proc);
}

// A new visual is posed once from armAngle: nothing is added to the angle a
// second time, nothing is undone on it first, and a part of a motion that no
// frame has shown yet is in the pose.
TEST_F(ArmPose, ANewVisualShowsTheJointAnglesAfterOneApplication) {
    struct Case {
        const char* name;
        bool framesBefore;  ///< frames ran (without a visual) during the motion
        int stepsBefore;    ///< -1: to the end of the motion
    };
    world.simdt = 0.1;
    for (Case c : {Case{"after a motion shown without a visual", true, -1},
                   Case{"after a motion no frame showed", false, -1},
                   Case{"in the middle of a motion no frame showed", false, 15},
                   Case{"in the middle of a motion shown without a visual", true, 15}}) {
        auto& s = Loaded(Shuttle());
        // Starting away from zero tells a pose made from the whole angle from one made from the
        // motion alone.
        s.arm.angle[0] = Deg(30);
        ASSERT_TRUE(s.arm.RequestJointMove(0, +1));
        for (int i = 0; c.stepsBefore < 0 ? s.arm.moving : i < c.stepsBefore; ++i)
            c.framesBefore ? StepAndFrame(s) : Step(s);
        // The motion passes through float before it is added to the angle, so the expected value
        // does the same.
        const double expected = Deg(30) + static_cast<double>(static_cast<float>(s.arm.proc));
        ClearCalls();
        VISUALHANDLE vis = NewVisual(s);
        // Exact equality is asked only where no frame ran and the whole motion is added at once.
        // With frames the angle is a sum of rounded parts, which the tolerance on the next line
        // covers.
        EXPECT_EQ(s.arm.angle[0], c.framesBefore ? s.arm.angle[0] : expected) << c.name;
        EXPECT_NEAR(s.arm.angle[0], expected, 1e-6) << c.name;
        // An undo before the application would double this count of 251.
        EXPECT_EQ(CallsOf("MeshgroupTransform").size(), 17u + 216u + 18u) << c.name << ": one application only";
        ExpectSamePose(s, vis, PosedOnce(s), c.name);

        while (s.arm.moving) StepAndFrame(s);
        // One more frame after the end must add nothing: the angle stays at 30 + 10 degrees.
        Frame(s);
        EXPECT_NEAR(s.arm.angle[0], Deg(40), 1e-6) << c.name;
        ExpectSamePose(s, vis, PosedOnce(s), std::string(c.name) + ", motion finished");
    }
}

TEST_F(ArmPose, AVisualLostInMidMotionAndRecreatedShowsTheCurrentPose) {
    auto& s = Loaded(Shuttle());
    world.simdt = 0.1;
    VISUALHANDLE first = NewVisual(s);
    ASSERT_TRUE(s.arm.RequestJointMove(1, +1));
    for (int i = 0; i < 10; ++i) StepAndFrame(s);
    // The vessel is told while the handle still exists; only then does the world drop the visual.
    kvcVisualDestroyed(&s, first, 1);
    world.DestroyVisual(first);
    // The joint keeps turning with nothing to show it on, and the next visual must include these
    // steps.
    for (int i = 0; i < 10; ++i) StepAndFrame(s);
    VISUALHANDLE second = NewVisual(s);
    while (s.arm.moving) StepAndFrame(s);
    ASSERT_TRUE(s.arm.RequestJointMove(3, -1));
    while (s.arm.moving) StepAndFrame(s);
    ExpectSamePose(s, second, PosedOnce(s), "the second visual");
    EXPECT_NEAR(s.arm.angle[1], Deg(10), 1e-6);
}

}  // namespace
