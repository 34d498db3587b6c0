// The host's physics against physical rules and the host's frame convention.
#include "kelvane/physics/Attitude.h"
#include "kelvane/physics/Physics.h"
#include "kelvane/physics/PitchProgramme.h"
#include "kelvane/physics/Planet.h"
#include "standin/Frame.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace {

using kelvane::Mat3;

// The largest difference between matching elements, so one bound on it holds for all nine.
double MaxDiff(const Mat3& a, const Mat3& b) {
    double d = 0;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) d = std::max(d, std::abs(a.m[i][j] - b.m[i][j]));
    return d;
}

TEST(Attitude, AnglesAndRotationAgreeWithTheHostFrameBothWays) {
    // The fixed seed gives the same 200 random cases on every run.
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> angle(-3.14159, 3.14159);
    // The first two cases put y at plus and minus a quarter turn, the ends of its range, which
    // random draws would hardly hit.
    std::vector<VECTOR3> cases = {{0.3, 1.5707963267948966, -0.2}, {-1, -1.5707963267948966, 2}, {0, 0, 0}};
    // Halving y keeps it within about a quarter turn either way, while x and z cover the full
    // circle.
    for (int i = 0; i < 200; ++i) cases.push_back({angle(rng), angle(rng) / 2, angle(rng)});
    for (const VECTOR3& arot : cases) {
        const Mat3 r = kelvane::RotationOfAngles(arot);
        for (const VECTOR3& v : {VECTOR3{1, 0, 0}, VECTOR3{0, 1, 0}, VECTOR3{0.3, -2, 5}}) {
            const VECTOR3 a = r.Apply(v), b = standin::LocalToGlobal(arot, v);
            EXPECT_NEAR(a.x, b.x, 1e-12);
            EXPECT_NEAR(a.y, b.y, 1e-12);
            EXPECT_NEAR(a.z, b.z, 1e-12);
        }
        // The round trip compares rotations, not angles, because different angles can describe the
        // same rotation. Its bound is looser than the 1e-12 used for the vectors.
        EXPECT_LT(MaxDiff(kelvane::RotationOfAngles(kelvane::AnglesOfRotation(r)), r), 1e-9)
            << arot.x << " " << arot.y << " " << arot.z;
    }
}

// A body of 1000 mass units without fuel that rests 2 above the surface; the tests set whatever
// else they depend on.
struct Fixture {
    KvObject object;
    kelvane::Body body;
    Fixture() {
        body.restHeight = 2;
        object.emptyMass = 1000;
    }
};

// Semi-implicit Euler keeps an orbit bounded: the radius wobbles by about
// v * dt and the wobble does not grow from one orbit to the next.
TEST(Physics, ACircularOrbitStaysBoundedOrbitAfterOrbit) {
    Fixture f;
    // At speed sqrt(GM / r) gravity supplies exactly the pull a circle of radius r needs.
    const double r = kelvane::PLANET_RADIUS + 300000, v = std::sqrt(kelvane::PLANET_GM / r), dt = 0.1;
    f.object.status.rpos = {0, 0, r};
    // At right angles to the position, without which the orbit would not be circular.
    f.object.status.rvel = {0, -v, 0};
    // The period 2 * pi * r / v in whole steps, the fraction cut off.
    const int perOrbit = static_cast<int>(2 * 3.141592653589793 * r / v / dt);
    double range[2];
    // The body is not reset between the passes, so the second measures the orbit that follows the
    // first; only lo and hi start afresh.
    for (double& width : range) {
        double lo = r, hi = r;
        for (int i = 0; i < perOrbit; ++i) {
            kelvane::StepBody(f.body, f.object, dt);
            const double now = kelvane::Length(f.object.status.rpos);
            lo = std::min(lo, now), hi = std::max(hi, now);
        }
        width = hi - lo;
    }
    EXPECT_LT(range[0], 1.5 * v * dt);
    // Growth or decay of the wobble by more than 5 % from the first orbit to the second fails.
    EXPECT_NEAR(range[1], range[0], 0.05 * range[0]);
    EXPECT_EQ(f.object.atmPressure, 0);
}

TEST(Physics, ALandedBodyStaysUntilItsThrustExceedsItsWeight) {
    Fixture f;
    // With this set the body stands at cogElev, 10 above the surface, and not at the fixture's
    // restHeight of 2.
    f.body.plugin = true;
    f.object.cogElev = 10;
    f.object.status.flags = 1;
    f.object.status.rpos = {0, 0, kelvane::PLANET_RADIUS + 10};
    // Mass times gravity at the body's own radius, not at the surface, so that the 1 % margins
    // below are true to either side of the balance.
    const double weight = 1000 * kelvane::PLANET_GM / std::pow(kelvane::PLANET_RADIUS + 10, 2);
    f.object.thrustMod = 0.99 * weight;
    kelvane::StepBody(f.body, f.object, 0.01);
    // Exact equality: a body held on the ground must not creep even by rounding.
    EXPECT_EQ(f.object.status.rpos.z, kelvane::PLANET_RADIUS + 10);
    EXPECT_EQ(f.body.contact, kelvane::Contact::None);
    EXPECT_NEAR(f.object.atmPressure, kelvane::SEA_LEVEL_PRESSURE * std::exp(-10 / kelvane::SCALE_HEIGHT), 1e-6);
    // The same body goes on from the step before, now with a net upward force of 1 % of its
    // weight; a single step must free it, raise it and clear bit 0, the landed flag.
    f.object.thrustMod = 1.01 * weight;
    kelvane::StepBody(f.body, f.object, 0.01);
    EXPECT_EQ(f.body.contact, kelvane::Contact::LiftedOff);
    EXPECT_GT(f.object.status.rpos.z, kelvane::PLANET_RADIUS + 10);
    EXPECT_EQ(f.object.status.flags & 1u, 0u);
}

TEST(Physics, MainEnginesBurnLevelTimesThrustOverIspAndTheModifierNothing) {
    Fixture f;
    // High enough that the body cannot touch the ground during the step.
    f.object.status.rpos = {0, 0, kelvane::PLANET_RADIUS + 500000};
    f.object.maxThrust[ENGINE_MAIN] = 50000;
    f.object.isp = 5000;
    f.object.maxFuelMass = f.object.fuelMass = 1000;
    f.object.engineLevel[ENGINE_MAIN] = 0.5;
    f.object.thrustMod = 1e6;
    kelvane::StepBody(f.body, f.object, 0.1);
    // The flow is 0.5 * 50000 / 5000 = 5 per second, so 0.1 s takes 0.5 and leaves 999.5. The
    // modifier's far larger force must not add to it.
    EXPECT_DOUBLE_EQ(f.object.fuelMass, 1000 - 0.5 * 50000 / 5000 * 0.1);
    // Both forces count toward the thrust: 25000 + 1000000 = 1025000.
    EXPECT_DOUBLE_EQ(f.body.thrust, 0.5 * 50000 + 1e6);
}

TEST(Physics, AFallingBodyLandsAtItsRestHeightAndStops) {
    Fixture f;
    // Only 1 above the rest height, while 50 * 0.1 = 5 is covered in the step, so the body would
    // pass through and must be set back to 2. Lying on the x axis, it also shows that height is
    // measured along the radius.
    f.object.status.rpos = {kelvane::PLANET_RADIUS + 3, 0, 0};
    f.object.status.rvel = {-50, 0, 0};
    f.object.status.vrot = {0.1, 0, 0};
    kelvane::StepBody(f.body, f.object, 0.1);
    EXPECT_EQ(f.body.contact, kelvane::Contact::Landed);
    // The margin of 1 leaves room for the speed gravity adds within the step.
    EXPECT_NEAR(f.body.contactSpeed, 50, 1);
    EXPECT_DOUBLE_EQ(f.object.status.rpos.x, kelvane::PLANET_RADIUS + 2);
    EXPECT_EQ(f.object.status.flags & 1u, 1u);
    EXPECT_EQ(kelvane::Length(f.object.status.rvel), 0);
}

TEST(Physics, ASpinningBodyTurnsAtItsAngularVelocity) {
    Fixture f;
    f.object.status.rpos = {0, 0, kelvane::PLANET_RADIUS + 500000};
    f.object.status.vrot = {0, 0, 0.5};  // about its nose
    // 100 steps of 0.01 s make one second, so 0.5 rad/s must turn the body by 0.5 rad, with the
    // same sign as the rate.
    for (int i = 0; i < 100; ++i) kelvane::StepBody(f.body, f.object, 0.01);
    EXPECT_NEAR(f.object.status.arot.z, 0.5, 1e-9);
    EXPECT_NEAR(f.object.status.arot.x, 0, 1e-12);
}

TEST(PitchProgramme, RisesVerticallyThenLevelsOffWithAltitude) {
    const double r = kelvane::PLANET_RADIUS;
    // Exactly a quarter turn is expected at 500 altitude: the nose points straight up, with no
    // tilt begun.
    EXPECT_EQ(kelvane::ProgrammeElevation(500, 50, 0, r + 500, 15), 1.5707963267948966);
    // The first argument is the altitude and the fourth the matching radius, so the two must
    // change together.
    const double low = kelvane::ProgrammeElevation(20000, 600, 300, r + 20000, 15);
    const double high = kelvane::ProgrammeElevation(100000, 600, 3000, r + 100000, 15);
    EXPECT_LT(low, 1.5707963267948966);
    EXPECT_GT(low, high);
    // Above the profile's level altitude the climb law holds the vertical speed:
    // falling toward the target, the nose rises above the horizon.
    EXPECT_GT(kelvane::ProgrammeElevation(150000, -200, 5000, r + 150000, 20), 0);
}

}  // namespace
