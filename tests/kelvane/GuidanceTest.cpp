// The host's guidance flying a point mass over the planet: the orbits it
// ends on, worked out here from position and velocity by the two-body formulas.
#include "kelvane/physics/Guidance.h"
#include "kelvane/physics/Orbit.h"
#include "kelvane/physics/Physics.h"
#include "standin/World.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr double GM = 3.986004418e14, R = 6371000;

struct Apsides {
    double periapsisKm, apoapsisKm;
};

Apsides ApsidesOf(const VECTOR3& p, const VECTOR3& v) {
    const double r = std::sqrt(p.x * p.x + p.y * p.y + p.z * p.z);
    const double a = 1 / (2 / r - (v.x * v.x + v.y * v.y + v.z * v.z) / GM);
    const VECTOR3 h{p.y * v.z - p.z * v.y, p.z * v.x - p.x * v.z, p.x * v.y - p.y * v.x};
    const double e = std::sqrt(std::max(0.0, 1 - (h.x * h.x + h.y * h.y + h.z * h.z) / (GM * a)));
    return {(a * (1 - e) - R) / 1000, (a * (1 + e) - R) / 1000};
}

// A vessel with main engines and no drag, on the ellipse of periapsis and
// apoapsis altitude (km) at true anomaly nu, in the plane of y and z.
struct Flight {
    KvObject object;
    kelvane::Body body;
    Flight(double periapsisKm, double apoapsisKm, double nu, double thrust, double dryMass, double propellant) {
        const double rp = R + periapsisKm * 1000, ra = R + apoapsisKm * 1000;
        const double e = (ra - rp) / (ra + rp), p = rp * (1 + e), r = p / (1 + e * std::cos(nu));
        const double vr = std::sqrt(GM / p) * e * std::sin(nu), vt = std::sqrt(GM / p) * (1 + e * std::cos(nu));
        object.status.pos = {0, r * std::sin(nu), r * std::cos(nu)};
        object.status.vel = {0, vr * std::sin(nu) + vt * std::cos(nu), vr * std::cos(nu) - vt * std::sin(nu)};
        object.emptyMass = dryMass;
        object.maxFuelMass = object.fuelMass = propellant;
        object.maxThrust[ENGINE_MAIN] = thrust;
        object.isp = 5000;
        body.plugin = true;
        body.restHeight = 1;
    }
    /// Steps until the guidance reports `news` (or `limit` seconds pass); the time it took.
    double Until(kelvane::GuidanceNews news, double dt, double limit) {
        for (double t = dt; t <= limit; t += dt) {
            kelvane::StepBody(body, object, dt);
            if (body.news == news) return t;
        }
        return -1;
    }
    Apsides Now() const { return ApsidesOf(object.status.pos, object.status.vel); }
};

// The shuttle alone (53.4 kN, 104 t dry, 20 t of propellant) circularising:
// the burn starts about half its length before the apoapsis and ends on a
// circle within 3 km of the target.
TEST(Guidance, CircularisationRaisesThePeriapsisAtTheNextApoapsis) {
    const struct {
        double periapsisKm, apoapsisKm, nu, targetKm;
    } cases[] = {{30, 250, 1.3, 250}, {200, 400, 0.2, 400}, {23, 252, 2.9, 250}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.periapsisKm) + " x " + std::to_string(c.apoapsisKm) + " km to " +
                     std::to_string(c.targetKm));
        Flight f(c.periapsisKm, c.apoapsisKm, c.nu, 53400, 104326, 20000);
        kelvane::StartCircularisation(f.body.guidance, c.targetKm * 1000);
        const double coast = f.Until(kelvane::GuidanceNews::BurnStarts, 0.05, 6000);
        ASSERT_GT(coast, 0);
        EXPECT_EQ(f.object.engineLevel[ENGINE_MAIN], 1);
        const double toApoapsis = kelvane::TimeToApoapsis(f.object.status.pos, f.object.status.vel);
        const double burn = f.Until(kelvane::GuidanceNews::BurnEnds, 0.05, 2000);
        ASSERT_GT(burn, 0);
        EXPECT_NEAR(toApoapsis, burn / 2, 0.1 * burn + 1);
        EXPECT_EQ(f.object.engineLevel[ENGINE_MAIN], 0);
        EXPECT_EQ(f.body.guidance.mode, kelvane::GuidanceMode::Off);
        EXPECT_NEAR(f.Now().periapsisKm, c.targetKm, 3);
        EXPECT_NEAR(f.Now().apoapsisKm, c.targetKm, 3);
    }
}

// With too little propellant the burn ends where it stands, the engines off.
TEST(Guidance, ACircularisationOutOfPropellantEndsWithoutThrust) {
    Flight f(30, 250, 2.5, 53400, 104326, 100);
    kelvane::StartCircularisation(f.body.guidance, 250000);
    ASSERT_GT(f.Until(kelvane::GuidanceNews::BurnStarts, 0.05, 6000), 0);
    const double burn = f.Until(kelvane::GuidanceNews::NoThrust, 0.05, 100);
    EXPECT_NEAR(burn, 100 / (53400.0 / 5000), 0.2);  // the propellant at thrust / ISP
    EXPECT_EQ(f.object.engineLevel[ENGINE_MAIN], 0);
    EXPECT_LT(f.Now().periapsisKm, 100);  // a few m/s raise it some 15 km, far from the target
}

// A stage above the thick air (45 km, climbing at 1.2 km/s, 2.5 km/s along)
// is guided to the insertion orbit and cut off on it.
TEST(Guidance, AscentCutsTheEnginesOnTheTargetOrbit) {
    const struct {
        double periapsisKm, apoapsisKm;
    } cases[] = {{30, 250}, {200, 200}, {-50, 160}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.periapsisKm) + " x " + std::to_string(c.apoapsisKm) + " km");
        Flight f(0, 0, 0, 6274122, 100000, 300000);
        f.object.status.pos = {0, 0, R + 45000};
        f.object.status.vel = {0, -2500, 1200};
        f.object.engineLevel[ENGINE_MAIN] = 1;
        kelvane::StartAscent(f.body.guidance, c.periapsisKm * 1000, c.apoapsisKm * 1000);
        ASSERT_GT(f.Until(kelvane::GuidanceNews::CutOff, 0.01, 600), 0);
        EXPECT_EQ(f.object.engineLevel[ENGINE_MAIN], 0);
        EXPECT_NEAR(f.Now().periapsisKm, c.periapsisKm, 3);
        EXPECT_NEAR(f.Now().apoapsisKm, c.apoapsisKm, 3);
    }
}

}  // namespace
