// A body the host's physics carries along a path: every reader of the host
// sees its position and velocity made from the path, once until the next
// step; a vector written over them stands; the check after a step makes
// them only from a path not known to lie within the bounds.
#include "support/StandinFixture.h"

#include <string>
#include <vector>

namespace {

using CarriedBody = StandinFixture;

// A path that says how often it was asked.
struct Path final : standin::MotionPath {
    VECTOR3 pos{7e6, -2.5, 0.125}, vel{0.5, 7500, -1};
    mutable int asked = 0;
    void At(VECTOR3& p, VECTOR3& v) const override {
        ++asked;
        p = pos;
        v = vel;
    }
};

bool Same(const VECTOR3& a, const VECTOR3& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }

TEST_F(CarriedBody, EveryReaderSeesTheStateMadeOnceFromThePath) {
    const struct {
        const char* reader;
        void (*read)(KvObject&, const Path&);
    } readers[] = {
        {"GetStatus", [](KvObject& o, const Path& p) {
             VESSELSTATUS s{};
             VESSEL(&o).GetStatus(s);
             EXPECT_TRUE(Same(s.pos, p.pos) && Same(s.vel, p.vel));
         }},
        {"Local2Rel", [](KvObject& o, const Path& p) {
             VECTOR3 rel{};
             VESSEL(&o).Local2Rel({0, 0, 0}, rel);
             EXPECT_TRUE(Same(rel, p.pos));
         }},
        {"ShiftCentreOfMass", [](KvObject& o, const Path& p) {
             VESSEL(&o).ShiftCentreOfMass({0, 0, 0});
             EXPECT_TRUE(Same(o.status.pos, p.pos) && Same(o.status.vel, p.vel));
         }},
        {"SaveDefaultState", [](KvObject& o, const Path&) {
             KvScenario block;
             VESSEL(&o).SaveDefaultState(block.Handle());
             ASSERT_GE(block.out.size(), 3u);
             EXPECT_EQ(block.out[1], "POS 7e+06 -2.5 0.125");
             EXPECT_EQ(block.out[2], "VEL 0.5 7500 -1");
         }},
        {"the host's own Status", [](KvObject& o, const Path& p) {
             const VESSELSTATUS& s = o.Status();
             EXPECT_TRUE(Same(s.pos, p.pos) && Same(s.vel, p.vel));
         }},
    };
    for (const auto& r : readers) {
        SCOPED_TRACE(r.reader);
        world.Reset();
        KvObject& o = *world.AddVessel("Probe", "sts_sat");
        Path path;
        o.Carry(path, true);
        EXPECT_TRUE(KvObject::ToMake(o.status.pos));  // no number to mistake for the position
        r.read(o, path);
        EXPECT_EQ(path.asked, 1);
        EXPECT_TRUE(Same(o.Pos(), path.pos) && Same(o.Vel(), path.vel));
        EXPECT_EQ(path.asked, 1);  // made once
        o.Carry(path, true);       // the next step
        o.Vel();
        EXPECT_EQ(path.asked, 2);
    }
}

TEST_F(CarriedBody, AVectorWrittenOverTheStateStands) {
    KvObject& o = *world.AddVessel("Probe", "sts_sat");
    Path path;
    o.Carry(path, true);
    o.status.pos = {1, 2, 3};
    EXPECT_TRUE(Same(o.Pos(), {1, 2, 3}));
    EXPECT_TRUE(Same(o.Vel(), path.vel));
    o.Carry(path, true);
    VESSELSTATUS s{};
    s.pos = {4, 5, 6};
    s.vel = {7, 8, 9};
    VESSEL(&o).DefSetState(&s);
    EXPECT_TRUE(Same(o.Pos(), s.pos) && Same(o.Vel(), s.vel));
    EXPECT_EQ(path.asked, 1);
}

TEST_F(CarriedBody, TheCheckAfterAStepMakesTheStateOnlyFromAPathNotKnownWithinTheBounds) {
    KvObject& o = *world.AddVessel("Probe", "sts_sat");
    Path path;
    o.Carry(path, true);
    EXPECT_EQ(standin::StateOutOfBounds(o), nullptr);
    EXPECT_EQ(path.asked, 0);
    o.status.angvel.z = 2e3;  // what the path does not give is judged as it stands
    const standin::HostVectorLine* line = standin::StateOutOfBounds(o);
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(std::string(line->key), "ANGVEL");
    o.status.angvel.z = 0;

    path.pos.y = -1.5e12;
    o.Carry(path, false);
    line = standin::StateOutOfBounds(o);
    EXPECT_EQ(path.asked, 1);
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(std::string(line->key), "POS");
    path.pos.y = 0;
    path.vel.x = 4e8;
    o.Carry(path, false);
    line = standin::StateOutOfBounds(o);
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(std::string(line->key), "VEL");
}

}  // namespace
