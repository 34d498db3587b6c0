// The arm against its joint table: the poses a visual shows, worked out here
// from each joint's axis and reference point in the order tip to base; the
// limits to the degree and at exact equality; a new visual in mid-motion.
#include "MechanismFixture.h"
#include "support/Figures.h"

#include <algorithm>
#include <string>

namespace {

using corvanta::ShuttleVessel;
using figures::ARM;
using standin::Pose;

using ArmGeometry = Mechanisms;

VECTOR3 Minus(const VECTOR3& a, const VECTOR3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }

/// The pose of one group from the joint angles: every joint that carries the
/// group turns it about its reference point (in the mesh's own frame, whose
/// origin stands at origin in the shuttle mesh's frame), tip to base.
/// tip: a mesh that rides on the arm's tip, all of whose groups every joint carries.
Pose Expected(const double (&angle)[6], int group, bool tip, const VECTOR3& origin = {0, 0, 0}) {
    Pose p;
    for (int j : figures::ARM_POSE_ORDER) {
        if (!tip && (group < ARM[j].firstGroup || group > ARM[j].lastGroup)) continue;
        const double a = static_cast<double>(static_cast<float>(angle[j]));  // the transform's width
        p = p.Then(Pose::Rotation(Minus(ARM[j].ref, origin), ARM[j].axis, a));
    }
    return p;
}

/// The largest distance of any arm-borne group from the pose worked out for it.
/// The platform is mesh 1 and the payload mesh 2 when the platform is mounted.
double WorstPose(const Mechanisms& m, const ShuttleVessel& s, VISUALHANDLE vis, bool platform, int payloadGroups) {
    double worst = 0;
    for (int g = 50; g <= 56; ++g) worst = std::max(worst, m.PoseOf(vis, 0, g).Distance(Expected(s.arm.angle, g, false)));
    for (int g = 0; platform && g < figures::EVA_PLATFORM_GROUPS; ++g)
        worst = std::max(worst, m.PoseOf(vis, 1, g).Distance(Expected(s.arm.angle, g, true, figures::EVA_PLATFORM_OFS)));
    for (int g = 0; g < payloadGroups; ++g)
        worst = std::max(worst, m.PoseOf(vis, platform ? 2 : 1, g).Distance(Expected(s.arm.angle, g, true, s.payload.offset)));
    return worst;
}

void RunMotion(Mechanisms& m, ShuttleVessel& s) {
    for (int i = 0; i < 1000 && s.arm.moving; ++i) m.StepAndFrame(s);
}

// Every joint moves, some twice and with both step sizes, with the platform
// mounted and a grappled payload of one or of three groups; after every
// motion each group stands as the joint table puts it.
TEST_F(ArmGeometry, EveryMotionLeavesTheShuttlePlatformAndPayloadGroupsWhereTheJointTablePutsThem) {
    struct Move {
        int joint, direction;
        double stepDeg;
    };
    const Move moves[] = {{0, +1, 10}, {1, +1, 10}, {2, -1, 10}, {3, +1, 10}, {4, -1, 10},
                          {5, +1, 10}, {1, -1, 1},  {2, +1, 1},  {0, +1, 10}, {5, +1, 10}};
    world.simdt = 0.5;
    for (int payloadGroups : {1, 3}) {
        SCOPED_TRACE(testing::Message() << "payload of " << payloadGroups << " groups");
        auto& s = Shuttle();
        VISUALHANDLE vis = NewVisual(s);
        s.commands.ToggleEvaPlatform();
        ASSERT_TRUE(s.arm.evaPlatform);
        s.payload.offset = {0.3, 0.5, -2};
        s.payload.meshGroups = payloadGroups;
        s.payload.grappled = true;

        double total[6] = {0, 0, 0, 0, 0, 0};
        for (const Move& m : moves) {
            s.arm.step = figures::Deg(m.stepDeg);
            ASSERT_TRUE(s.arm.RequestJointMove(m.joint, m.direction)) << "joint " << m.joint;
            RunMotion(*this, s);
            total[m.joint] += m.direction * m.stepDeg;
            for (int j = 0; j < 6; ++j) EXPECT_NEAR(s.arm.angle[j], figures::Deg(total[j]), 1e-6) << "joint " << j;
            EXPECT_LT(WorstPose(*this, s, vis, true, payloadGroups), 1e-6) << "after moving joint " << m.joint;
        }
        // The payload's single group is carried like every other.
        EXPECT_GT(PoseOf(vis, 2, 0).Angle(), figures::Deg(5));
        EXPECT_TRUE(PoseOf(vis, 2, payloadGroups).IsIdentity());
    }
}

// A key-started motion must end strictly inside the limits: 1 degree steps
// half a degree either side of each limit, and steps that land exactly on one.
TEST_F(ArmGeometry, EachJointStopsAtItsOwnLimitsAndAStepEndingExactlyOnOneIsRefused) {
    struct Case {
        int joint, direction;
        double start, step;  // rad
        bool accepted;
        std::string what;
    };
    std::vector<Case> cases;
    for (int j = 0; j < 6; ++j) {
        const double up = ARM[j].upperDeg, low = ARM[j].lowerDeg, one = figures::RAD;
        cases.push_back({j, +1, figures::Deg(up - 1.5), one, true, "half a degree below the upper limit"});
        cases.push_back({j, +1, figures::Deg(up - 0.5), one, false, "half a degree past the upper limit"});
        cases.push_back({j, -1, figures::Deg(low + 1.5), one, true, "half a degree above the lower limit"});
        cases.push_back({j, -1, figures::Deg(low + 0.5), one, false, "half a degree past the lower limit"});
    }
    // 1 + 1 degrees is exactly the elbow's upper limit and -1 - 1 exactly the
    // shoulder pitch's lower one, in double arithmetic.
    cases.push_back({2, +1, figures::RAD, figures::RAD, false, "exactly onto the upper limit"});
    cases.push_back({2, +1, figures::RAD, 0.1 * figures::RAD, true, "a tenth of a degree short of it"});
    cases.push_back({0, -1, -figures::RAD, figures::RAD, false, "exactly onto the lower limit"});
    cases.push_back({0, -1, -figures::RAD, 0.1 * figures::RAD, true, "a tenth of a degree short of it"});
    ASSERT_EQ(figures::RAD + figures::RAD, figures::Deg(2));
    ASSERT_EQ(-figures::RAD - figures::RAD, figures::Deg(-2));

    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << ARM[c.joint].name << ", " << c.what);
        auto& s = Shuttle();
        s.arm.angle[c.joint] = c.start;
        s.arm.step = c.step;
        EXPECT_EQ(s.arm.RequestJointMove(c.joint, c.direction), c.accepted);
        EXPECT_EQ(s.arm.moving, c.accepted);
        EXPECT_EQ(s.arm.angle[c.joint], c.start);
    }
}

// A frame shows part of a motion, steps move it on with no frame, then a new
// visual comes: the pending part reaches the joint once, and the motion ends
// on its ten degrees, on the new visual too.
TEST_F(ArmGeometry, ANewVisualAfterAShownPartOfAMotionEndsItOnItsTarget) {
    world.simdt = 0.25;
    for (int joint : {0, 3, 5}) {
        SCOPED_TRACE(ARM[joint].name);
        auto& s = Shuttle();
        VISUALHANDLE first = NewVisual(s);
        ASSERT_TRUE(s.arm.RequestJointMove(joint, +1));
        for (int i = 0; i < 2; ++i) StepAndFrame(s);  // shown: 2 × 0.25 × 0.05 rad
        ASSERT_GT(s.arm.procShown, 0);
        for (int i = 0; i < 3; ++i) Step(s);  // moved on, not shown
        kvcVisualDestroyed(&s, first, 1);
        world.DestroyVisual(first);
        VISUALHANDLE second = NewVisual(s);
        EXPECT_NEAR(s.arm.angle[joint], 5 * 0.25 * 0.05, 1e-6) << "the shown and the pending part, once each";
        EXPECT_LT(WorstPose(*this, s, second, false, 0), 1e-6);
        RunMotion(*this, s);
        EXPECT_NEAR(s.arm.angle[joint], figures::Deg(10), 1e-6);
        EXPECT_LT(WorstPose(*this, s, second, false, 0), 1e-6);
    }
}

}  // namespace
