// A recording host with shuttles in a chosen configuration and pose, and
// checks for the vessels they spawn.
#pragma once

#include "staging/StackConstants.h"
#include "standin/Frame.h"
#include "support/StandinFixture.h"

#include <string>

class StagingFixture : public StandinFixture {
protected:
    /// A shuttle that flies tilted, turning and fast, so that a point or a
    /// push taken in the wrong frame shows.
    static VESSELSTATUS Flying(double seed = 0) {
        VESSELSTATUS vs{};
        vs.pos = {1000 + seed, -2000, 3000};
        vs.vel = {100, -50 + seed, 7000};
        vs.angvel = {0.01, 0.02, 0.03 + seed / 100};
        vs.orient = {0.3 + seed / 10, -0.7, 1.1};
        vs.main_level = 0.75;
        vs.next_level = 0.4;
        vs.flags = 0x5a;
        return vs;
    }

    corvanta::ShuttleVessel& Shuttle(corvanta::StackConfig config, const std::string& name = "Kite",
                                     const VESSELSTATUS& status = Flying()) {
        auto& s = NewShuttle(name, status);
        switch (config) {
        case corvanta::ConfigPad: s.staging.SetPadConfig(); break;
        case corvanta::ConfigBoost: s.staging.EnterBoostConfig(0); break;
        case corvanta::ConfigTank: s.staging.SetPadConfig(), s.staging.SetTankConfig(); break;
        case corvanta::ConfigShuttle:
            s.staging.SetPadConfig(), s.staging.SetTankConfig(), s.staging.SetShuttleConfig();
            break;
        }
        ClearCalls();
        return s;
    }

    /// Where the host puts a point given in a vessel's frame.
    static VECTOR3 Place(const VESSELSTATUS& frame, const VECTOR3& local) {
        const VECTOR3 g = standin::LocalToGlobal(frame.orient, local);
        return {frame.pos.x + g.x, frame.pos.y + g.y, frame.pos.z + g.z};
    }
    /// A velocity plus a push given in a vessel's frame.
    static VECTOR3 Push(const VESSELSTATUS& frame, const VECTOR3& velocity, const VECTOR3& local) {
        const VECTOR3 g = standin::LocalToGlobal(frame.orient, local);
        return {velocity.x + g.x, velocity.y + g.y, velocity.z + g.z};
    }

    /// The status a Create call handed over.
    static VESSELSTATUS Created(const standin::Call& create) { return Arg<VESSELSTATUS>(create, 2); }
    KvObject* Vessel(const std::string& name) const { return world.Find(world.FindByName(name.c_str())); }
};

#define EXPECT_VEC_NEAR(actual, expected, tol)                 \
    do {                                                       \
        const VECTOR3 a_ = (actual), e_ = (expected);          \
        EXPECT_NEAR(a_.x, e_.x, tol) << #actual << " x";       \
        EXPECT_NEAR(a_.y, e_.y, tol) << #actual << " y";       \
        EXPECT_NEAR(a_.z, e_.z, tol) << #actual << " z";       \
    } while (0)
