// The host's physics against physical rules and the host's frame convention.
#include "kelvane/physics/Attitude.h"
#include "kelvane/physics/Physics.h"
#include "kelvane/physics/PitchProgramme.h"
#include "kelvane/physics/Planet.h"
#include "standin/Frame.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>

namespace {

using kelvane::Mat3;

double MaxDiff(const Mat3& a, const Mat3& b) {
    double d = 0;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) d = std::max(d, std::abs(a.m[i][j] - b.m[i][j]));
    return d;
}

TEST(Attitude, AnglesAndRotationAgreeWithTheHostFrameBothWays) {
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> angle(-3.14159, 3.14159);
    std::vector<VECTOR3> cases = {{0.3, 1.5707963267948966, -0.2}, {-1, -1.5707963267948966, 2}, {0, 0, 0}};
    for (int i = 0; i < 200; ++i) cases.push_back({angle(rng), angle(rng) / 2, angle(rng)});
    for (const VECTOR3& orient : cases) {
        const Mat3 r = kelvane::RotationOfAngles(orient);
        for (const VECTOR3& v : {VECTOR3{1, 0, 0}, VECTOR3{0, 1, 0}, VECTOR3{0.3, -2, 5}}) {
            const VECTOR3 a = r.Apply(v), b = standin::LocalToGlobal(orient, v);
            EXPECT_NEAR(a.x, b.x, 1e-12);
            EXPECT_NEAR(a.y, b.y, 1e-12);
            EXPECT_NEAR(a.z, b.z, 1e-12);
        }
        EXPECT_LT(MaxDiff(kelvane::RotationOfAngles(kelvane::AnglesOfRotation(r)), r), 1e-9)
            << orient.x << " " << orient.y << " " << orient.z;
    }
}


// Turns about one axis leave zeros in the matrix that the angles answer without
// the library; they must be the very bits the library gives, signs of zero and
// the half turns (a zero over a negative cosine) included.
TEST(Attitude, AnglesOfTurnsAboutOneAxisAreTheLibrarysBits) {
    const auto same = [](double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; };
    const double half = 3.141592653589793;
    std::vector<VECTOR3> cases;
    for (double t : {0.0, -0.0, 0.7, -2.9, half, -half, 1.5707963267948966}) {
        cases.push_back({t, 0, 0});
        cases.push_back({t, 0, -0.0});
        cases.push_back({0, t / 2, 0});
        cases.push_back({0, 0, t});
        cases.push_back({-0.0, 0, t});
    }
    std::vector<Mat3> turns;
    for (const VECTOR3& orient : cases) turns.push_back(kelvane::RotationOfAngles(orient));
    // Exact half turns about x, y and z, as a product of spins can leave them.
    for (const VECTOR3& d : {VECTOR3{1, -1, -1}, VECTOR3{-1, 1, -1}, VECTOR3{-1, -1, 1}}) {
        Mat3 r;
        r.m[0][0] = d.x, r.m[1][1] = d.y, r.m[2][2] = d.z;
        turns.push_back(r);
        r.m[0][1] = r.m[1][2] = -0.0;
        turns.push_back(r);
    }
    for (const Mat3& r : turns) {
        const VECTOR3 got = kelvane::AnglesOfRotation(r);
        const double sb = std::clamp(r.m[0][2], -1.0, 1.0);
        const VECTOR3 want = std::abs(sb) > 1 - 1e-12
                                 ? VECTOR3{std::atan2(r.m[2][1], r.m[1][1]), std::asin(sb), 0}
                                 : VECTOR3{std::atan2(-r.m[1][2], r.m[2][2]), std::asin(sb),
                                           std::atan2(-r.m[0][1], r.m[0][0])};
        EXPECT_TRUE(same(got.x, want.x) && same(got.y, want.y) && same(got.z, want.z))
            << r.m[0][0] << " " << r.m[1][1] << " " << r.m[2][2] << ": " << got.x << " " << got.y << " " << got.z;
    }
}
struct Fixture {
    KvObject object;
    kelvane::Body body;
    Fixture() {
        body.restHeight = 2;
        object.emptyMass = 1000;
    }
};

// An orbit that does not coast (a whisper of thrust keeps it off its arc) is
// integrated with position and velocity that belong together: the circle
// they describe at every step stays a circle to about (w dt)^2, where a
// velocity half a step off would swing its eccentricity by about w dt.
TEST(Physics, AnIntegratedOrbitsPositionAndVelocityBelongTogether) {
    Fixture f;
    const double GM = 3.986004418e14, r = 6371000 + 300000, v = std::sqrt(GM / r), dt = 1;
    f.object.status.pos = {0, 0, r};
    f.object.status.vel = {0, -v, 0};
    f.object.thrustMod = 1e-9;
    double eccentricity = 0;
    for (int i = 0; i < 2 * 5431; ++i) {  // two turns
        kelvane::StepBody(f.body, f.object, dt);
        const VECTOR3 p = f.object.status.pos, u = f.object.status.vel;
        const double radius = kelvane::Length(p), h = kelvane::Length(kelvane::Cross(p, u));
        const double energy = kelvane::Dot(u, u) / 2 - GM / radius;
        eccentricity = std::max(eccentricity, std::sqrt(std::max(0.0, 1 + 2 * energy * h * h / (GM * GM))));
    }
    const double w = v / r;
    EXPECT_LT(eccentricity, (w * dt) * (w * dt));
    EXPECT_EQ(f.object.atmPressure, 0);
}

TEST(Physics, ALandedBodyStaysUntilItsThrustExceedsItsWeight) {
    Fixture f;
    f.body.plugin = true;
    f.object.cogElev = 10;
    f.object.status.flags = 1;
    f.object.status.pos = {0, 0, kelvane::PLANET_RADIUS + 10};
    const double weight = 1000 * kelvane::PLANET_GM / std::pow(kelvane::PLANET_RADIUS + 10, 2);
    f.object.thrustMod = 0.99 * weight;
    kelvane::StepBody(f.body, f.object, 0.01);
    EXPECT_EQ(f.object.status.pos.z, kelvane::PLANET_RADIUS + 10);
    EXPECT_EQ(f.body.contact, kelvane::Contact::None);
    EXPECT_NEAR(f.object.atmPressure, kelvane::SEA_LEVEL_PRESSURE * std::exp(-10 / kelvane::SCALE_HEIGHT), 1e-6);
    f.object.thrustMod = 1.01 * weight;
    kelvane::StepBody(f.body, f.object, 0.01);
    EXPECT_EQ(f.body.contact, kelvane::Contact::LiftedOff);
    EXPECT_GT(f.object.status.pos.z, kelvane::PLANET_RADIUS + 10);
    EXPECT_EQ(f.object.status.flags & 1u, 0u);
}

// The pressure of a body at rest is kept from step to step; one set somewhere
// else (a module's state, a load) answers for its new height at once.
TEST(Physics, PressureFollowsABodyAtRestThatIsMovedElsewhere) {
    Fixture f;
    f.object.status.flags = 1;
    for (double h : {10.0, 10.0, 5000.0, 250000.0, 10.0}) {
        f.object.status.pos = {0, kelvane::PLANET_RADIUS + h, 0};
        kelvane::StepBody(f.body, f.object, 0.01);
        EXPECT_EQ(f.object.atmPressure, kelvane::SEA_LEVEL_PRESSURE * kelvane::AirFraction(h)) << h;
    }
}

TEST(Physics, MainEnginesBurnLevelTimesThrustOverIspAndTheModifierNothing) {
    Fixture f;
    f.object.status.pos = {0, 0, kelvane::PLANET_RADIUS + 500000};
    f.object.maxThrust[ENGINE_MAIN] = 50000;
    f.object.isp = 5000;
    f.object.maxFuelMass = f.object.fuelMass = 1000;
    f.object.engineLevel[ENGINE_MAIN] = 0.5;
    f.object.thrustMod = 1e6;
    kelvane::StepBody(f.body, f.object, 0.1);
    EXPECT_DOUBLE_EQ(f.object.fuelMass, 1000 - 0.5 * 50000 / 5000 * 0.1);
    EXPECT_DOUBLE_EQ(f.body.thrust, 0.5 * 50000 + 1e6);
}

TEST(Physics, AFallingBodyLandsAtItsRestHeightAndStops) {
    Fixture f;
    f.object.status.pos = {kelvane::PLANET_RADIUS + 3, 0, 0};
    f.object.status.vel = {-50, 0, 0};
    f.object.status.angvel = {0.1, 0, 0};
    kelvane::StepBody(f.body, f.object, 0.1);
    EXPECT_EQ(f.body.contact, kelvane::Contact::Landed);
    EXPECT_NEAR(f.body.contactSpeed, 50, 1);
    EXPECT_DOUBLE_EQ(f.object.status.pos.x, kelvane::PLANET_RADIUS + 2);
    EXPECT_EQ(f.object.status.flags & 1u, 1u);
    EXPECT_EQ(kelvane::Length(f.object.status.vel), 0);
}

TEST(Physics, ASpinningBodyTurnsAtItsAngularVelocity) {
    Fixture f;
    f.object.status.pos = {0, 0, kelvane::PLANET_RADIUS + 500000};
    f.object.status.angvel = {0, 0, 0.5};  // about its nose
    for (int i = 0; i < 100; ++i) kelvane::StepBody(f.body, f.object, 0.01);
    const VECTOR3 angles = f.object.Angles();
    EXPECT_NEAR(angles.z, 0.5, 1e-9);
    EXPECT_NEAR(angles.x, 0, 1e-12);
}

// The vessel keeps one rotation. The one a turn left stands while the angles
// read from it stand (the angles' own rotation differs from it in its last
// bits); angles written anew stand for their own rotation, also when they are
// the angles read before.
TEST(Physics, TheTurnedRotationStandsUntilOtherAnglesAreWritten) {
    const auto same = [](const Mat3& a, const Mat3& b) { return std::memcmp(a.m, b.m, sizeof a.m) == 0; };
    Fixture f;
    f.object.status.pos = {0, 0, kelvane::PLANET_RADIUS + 500000};
    f.object.status.orient = {0.3, -0.2, 0.1};
    f.object.status.angvel = {0.2, 0.1, 0.5};
    for (int i = 0; i < 10; ++i) kelvane::StepBody(f.body, f.object, 0.01);
    const Mat3 turned = f.object.Rotation();
    const VECTOR3 read = f.object.Angles();
    EXPECT_TRUE(same(f.object.Rotation(), turned));
    EXPECT_FALSE(same(kelvane::RotationOfAngles(read), turned));

    f.object.status.orient = {1, 0.5, -1};
    EXPECT_TRUE(same(f.object.Rotation(), kelvane::RotationOfAngles({1, 0.5, -1})));
    f.object.status.orient = read;
    EXPECT_TRUE(same(f.object.Rotation(), kelvane::RotationOfAngles(read)));
}

// A turned body's angles are made when read; until then its status holds no
// angles a reader could take for them, and angles written over them stand.
TEST(Physics, AnglesWrittenAfterATurnStandWithTheirOwnRotation) {
    const auto same = [](const Mat3& a, const Mat3& b) { return std::memcmp(a.m, b.m, sizeof a.m) == 0; };
    Fixture f;
    f.object.status.pos = {0, 0, kelvane::PLANET_RADIUS + 500000};
    f.object.status.angvel = {0.2, 0.1, 0.5};
    kelvane::StepBody(f.body, f.object, 0.01);
    EXPECT_TRUE(std::isnan(f.object.status.orient.x) && std::isnan(f.object.status.orient.y) &&
                std::isnan(f.object.status.orient.z));
    f.object.status.orient = {0.4, 0.2, -0.3};  // as a module's DefSetState or a host line writes them
    const VECTOR3 angles = f.object.Angles();
    EXPECT_EQ(angles.x, 0.4);
    EXPECT_EQ(angles.y, 0.2);
    EXPECT_EQ(angles.z, -0.3);
    EXPECT_TRUE(same(f.object.Rotation(), kelvane::RotationOfAngles({0.4, 0.2, -0.3})));
}

TEST(PitchProgramme, RisesVerticallyThenLevelsOffWithAltitude) {
    const double r = kelvane::PLANET_RADIUS;
    EXPECT_EQ(kelvane::ProgrammeElevation(500, 50, 0, r + 500, 15), 1.5707963267948966);
    const double low = kelvane::ProgrammeElevation(20000, 600, 300, r + 20000, 15);
    const double high = kelvane::ProgrammeElevation(100000, 600, 3000, r + 100000, 15);
    EXPECT_LT(low, 1.5707963267948966);
    EXPECT_GT(low, high);
    // Above the profile's level altitude the climb law holds the vertical speed:
    // falling toward the target, the nose rises above the horizon.
    EXPECT_GT(kelvane::ProgrammeElevation(150000, -200, 5000, r + 150000, 20), 0);
}

}  // namespace
