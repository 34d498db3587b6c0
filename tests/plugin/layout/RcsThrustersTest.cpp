// The 27 attitude thrusters as the host receives them.
#include "layout/Visuals.h"
#include "support/Figures.h"
#include "support/StandinFixture.h"

#include <array>
#include <cmath>
#include <map>
#include <tuple>
#include <vector>

namespace {

using figures::THRUSTERS;
using Rcs = StandinFixture;

constexpr VECTOR3 ZERO{0, 0, 0};

// Replays the recorded calls in order as a small state machine: each AddAttExhaustRef opens a new
// thruster, and the AddAttExhaustMode calls after it must belong to that thruster until the next
// one opens. Any other call is a failure.
TEST_F(Rcs, EachThrusterIsRegisteredThenItsModesOnItsOwnIdentifier) {
    // A base far from zero keeps identifiers distinct from list positions, so passing a thruster's
    // index where its identifier belongs would be caught.
    world.idBase = 5000;
    auto& s = NewShuttle();
    corvanta::AddRcsThrusters(s, ZERO);

    std::size_t refs = 0, modes = 0;
    long long lastId = -1;
    std::vector<int> modesPerThruster;
    for (const auto& c : Calls()) {
        if (std::string(c.op) == "AddAttExhaustRef") {
            // Guards the table lookup below: a 28th thruster stops the test before THRUSTERS is
            // read past its end.
            ASSERT_LT(refs, std::size(THRUSTERS)) << RecordText();
            const auto& t = THRUSTERS[refs];
            lastId = std::get<long long>(c.ret);
            EXPECT_EQ(Arg<VECTOR3>(c, 0), t.pos) << "thruster " << refs + 1;
            EXPECT_EQ(Arg<VECTOR3>(c, 1), t.dir) << "thruster " << refs + 1;
            EXPECT_EQ(Arg<double>(c, 2), 0.3);
            EXPECT_EQ(Arg<double>(c, 3), 0.3);
            modesPerThruster.push_back(0);
            ++refs;
        } else if (std::string(c.op) == "AddAttExhaustMode") {
            ASSERT_GT(refs, 0u) << "a mode before any thruster";
            // The table has room for two modes per thruster, so a third must stop the test before
            // the row is indexed.
            ASSERT_LT(modesPerThruster.back(), 2) << "thruster " << refs;
            const int* m = THRUSTERS[refs - 1].modes[modesPerThruster.back()];
            EXPECT_EQ(Arg<long long>(c, 0), lastId) << "thruster " << refs;
            EXPECT_EQ(Arg<long long>(c, 1), m[0]) << "thruster " << refs;
            EXPECT_EQ(Arg<long long>(c, 2), m[1]) << "thruster " << refs;
            EXPECT_EQ(Arg<long long>(c, 3), m[2]) << "thruster " << refs;
            ++modesPerThruster.back();
            ++modes;
        } else {
            ADD_FAILURE() << "unexpected " << standin::Describe(c);
        }
    }
    EXPECT_EQ(refs, 27u);
    // Fourteen thrusters carry two modes and thirteen carry one: 14 * 2 + 13 = 41.
    EXPECT_EQ(modes, 41u);
    for (int n = 1; n <= 27; ++n) {
        // A negative first number in the second mode row marks a thruster with a single mode. The
        // next check holds the table to the known split, thrusters 1 to 10 and 19 to 22 having
        // two, so that a wrong table cannot quietly agree with wrong code.
        const int expected = THRUSTERS[n - 1].modes[1][0] < 0 ? 1 : 2;
        EXPECT_EQ(expected, (n <= 10 || (n >= 19 && n <= 22)) ? 2 : 1) << "the table itself, thruster " << n;
        EXPECT_EQ(modesPerThruster[static_cast<std::size_t>(n - 1)], expected) << "thruster " << n;
    }

    // Literal rows: the shared positions and the unnormalised slanted exhausts.
    const auto& host = Host(s).thrusters;
    ASSERT_EQ(host.size(), 27u);
    // Host indices start at 0, so host[10] is thruster 11. The vector's length is about 1.00025,
    // and it must arrive as written, not scaled to 1.
    EXPECT_EQ(host[10].dir, (VECTOR3{-0.174, -0.985, 0}));
    EXPECT_EQ(host[12].dir, (VECTOR3{0.174, 0.985, 0}));
    EXPECT_EQ(host[13].pos, host[18].pos);
    EXPECT_EQ(host[12].pos, host[19].pos);
    EXPECT_EQ(host[13].pos, (VECTOR3{-1.9, -0.6, 17.6}));
    // Thrusters 14 and 19 share a position but stay separate entries with their own identifiers.
    EXPECT_NE(host[13].id, host[18].id);
    EXPECT_EQ(host[0].id, 5000u);
}

// Inverts the host's list: instead of modes per thruster, it collects the thrusters per
// combination of mode, axis and sense. Numbers are 1-based and ascend within each group because
// the host list is walked in order.
TEST_F(Rcs, TheHostEndsUpWithTheTwelveGroups) {
    auto& s = NewShuttle();
    corvanta::AddRcsThrusters(s, ZERO);
    std::map<std::tuple<int, int, int>, std::vector<int>> groups;
    const auto& host = Host(s).thrusters;
    for (std::size_t i = 0; i < host.size(); ++i)
        for (const auto& m : host[i].modes) groups[{m.mode, m.axis, m.dir}].push_back(static_cast<int>(i) + 1);

    // The first six groups hold 22 entries and the last six 19, together the 41 modes. Map
    // equality also rejects an additional group or a thruster listed twice.
    const std::map<std::tuple<int, int, int>, std::vector<int>> expected = {
        {{0, 0, 0}, {6, 7, 8, 9, 10}},   {{0, 0, 1}, {1, 2, 3, 4, 5}},    {{0, 1, 0}, {20, 21}},
        {{0, 1, 1}, {19, 22}},           {{0, 2, 0}, {11, 13, 15, 18}},   {{0, 2, 1}, {12, 14, 16, 17}},
        {{1, 0, 0}, {19, 21}},           {{1, 0, 1}, {20, 22}},           {{1, 1, 0}, {4, 5, 6, 7, 8}},
        {{1, 1, 1}, {1, 2, 3, 9, 10}},   {{1, 2, 0}, {26, 27}},           {{1, 2, 1}, {23, 24, 25}},
    };
    EXPECT_EQ(groups, expected);
}

// An axis other than 0 or 1 reads z, so the caller asserts the range 0 to 2 first.
double Component(const VECTOR3& v, int axis) { return axis == 0 ? v.x : axis == 1 ? v.y : v.z; }

// The rotation check applies this product twice, first for the moment and then for the motion of a
// point. Swapping the handedness would flip both signs, so the outcome does not depend on that
// convention.
VECTOR3 Cross(const VECTOR3& a, const VECTOR3& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

// Every thruster fires where its entries say: its thrust along the
// translation axis and sense, its moment turning the vessel the rotation's
// way. Each rotation sense is checked on a reference point whose motion the
// sense names: pitch moves the nose (+z) along y, yaw moves the nose along x,
// bank moves the -x side along y.
TEST_F(Rcs, EveryEntryAgreesWithThrustAndMoment) {
    auto& s = NewShuttle();
    corvanta::AddRcsThrusters(s, ZERO);
    const auto& host = Host(s).thrusters;
    ASSERT_EQ(host.size(), 27u);

    struct RotationCheck {
        VECTOR3 point;
        int moved;          // the component of the point's motion that the sense names
        double senseZeroSign;  // that component's sign for sense 0
    };
    // Indexed by axis. For pitch, a spin of (1, 0, 0) moves the point (0, 0, 1) by (0, -1, 0),
    // nose down, so sense 0 needs a negative spin about x.
    const std::array<RotationCheck, 3> rotation = {{
        {{0, 0, 1}, 1, +1},   // pitch sense 0: nose up
        {{0, 0, 1}, 0, -1},   // yaw sense 0: nose toward -x
        {{-1, 0, 0}, 1, +1},  // bank sense 0: the -x side rises
    }};

    for (std::size_t i = 0; i < host.size(); ++i) {
        const auto& t = host[i];
        // The exhaust leaves along dir, so the force on the vessel points the opposite way.
        const VECTOR3 thrust{-t.dir.x, -t.dir.y, -t.dir.z};
        const double magnitude = std::sqrt(thrust.x * thrust.x + thrust.y * thrust.y + thrust.z * thrust.z);
        ASSERT_FALSE(t.modes.empty()) << "thruster " << i + 1;
        for (const auto& m : t.modes) {
            ASSERT_TRUE(m.axis >= 0 && m.axis <= 2 && (m.dir == 0 || m.dir == 1)) << "thruster " << i + 1;
            // Sense 0 is the positive direction of a translation axis and sense 1 the negative
            // one. For rotations this sign is combined with senseZeroSign.
            const double want = m.dir == 0 ? 1 : -1;
            if (m.mode == ATTITUDE_TRANSLATION) {
                // Along the axis, not merely with a share of it.
                EXPECT_GT(want * Component(thrust, m.axis), 0.9 * magnitude) << "thruster " << i + 1;
            } else {
                ASSERT_EQ(m.mode, ATTITUDE_ROTATION) << "thruster " << i + 1;
                const VECTOR3 moment = Cross(t.pos, thrust);
                // Only the moment about the entry's own axis is kept, so a side moment about
                // another axis cannot make the reference point move the expected way.
                VECTOR3 spin{0, 0, 0};
                (m.axis == 0 ? spin.x : m.axis == 1 ? spin.y : spin.z) = Component(moment, m.axis);
                const RotationCheck& r = rotation[static_cast<std::size_t>(m.axis)];
                const double motion = Component(Cross(spin, r.point), r.moved);
                // The margin of 0.1 rejects a thruster whose lever arm is so short that it barely
                // turns the vessel, not just one that turns it the wrong way.
                EXPECT_GT(want * r.senseZeroSign * motion, 0.1) << "thruster " << i + 1 << " axis " << m.axis;
            }
        }
    }
}

// Calling the function twice must append a second full set behind the first, 54 in all, with
// positions shifted by the offset and directions unchanged. Clearing the old thrusters first would
// leave 27.
TEST_F(Rcs, OnlyAddsAndMovesWithTheOffset) {
    auto& s = NewShuttle();
    const VECTOR3 ofs{0.5, -1.25, 3};
    corvanta::AddRcsThrusters(s, ZERO);
    corvanta::AddRcsThrusters(s, ofs);
    const auto& host = Host(s).thrusters;
    ASSERT_EQ(host.size(), 54u);
    for (std::size_t i = 0; i < 27; ++i) {
        const VECTOR3& p = THRUSTERS[i].pos;
        EXPECT_EQ(host[27 + i].pos, (VECTOR3{ofs.x + p.x, ofs.y + p.y, ofs.z + p.z})) << i + 1;
        EXPECT_EQ(host[27 + i].dir, THRUSTERS[i].dir) << i + 1;
    }
    EXPECT_EQ(CallsOf("AddAttExhaustMode").size(), 82u);
    EXPECT_TRUE(CallsOf("ClearAttExhaustRefs").empty());
}

}  // namespace
