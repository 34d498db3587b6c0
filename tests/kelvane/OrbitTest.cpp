// Osculating orbits from position and velocity against the two-body formulas.
#include "kelvane/physics/Orbit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <string>

namespace {

constexpr double GM = 3.986004418e14, R = 6371000, PI = 3.141592653589793;
constexpr double INF = std::numeric_limits<double>::infinity();

struct Case {
    const char* what;
    VECTOR3 pos, vel;
    double periapsisKm, apoapsisKm, inclinationDeg;
};

// An ellipse of periapsis radius rp and apoapsis radius ra, seen at true
// anomaly nu, in the plane turned by `incl` about the x axis (the line of nodes).
Case Ellipse(const char* what, double rp, double ra, double nu, double incl) {
    const double e = (ra - rp) / (ra + rp), p = rp * (1 + e), r = p / (1 + e * std::cos(nu));
    const double vr = std::sqrt(GM / p) * e * std::sin(nu), vt = std::sqrt(GM / p) * (1 + e * std::cos(nu));
    // In-plane frame: radial (cos nu, sin nu), tangential (-sin nu, cos nu); the plane's y turned into z.
    const double px = r * std::cos(nu), py = r * std::sin(nu);
    const double vx = vr * std::cos(nu) - vt * std::sin(nu), vy = vr * std::sin(nu) + vt * std::cos(nu);
    const double c = std::cos(incl), s = std::sin(incl);
    return {what, {px, py * c, py * s}, {vx, vy * c, vy * s}, rp / 1000 - R / 1000, ra / 1000 - R / 1000,
            incl * 180 / PI};
}

TEST(Orbit, ElementsOfKnownOrbits) {
    const double r300 = R + 300000, v300 = std::sqrt(GM / r300);
    const double up = R + 100000, vUp = 2000;  // thrown straight up from 100 km
    const Case cases[] = {
        {"circular 300 km over +z, flying -y", {0, 0, r300}, {0, -v300, 0}, 300, 300, 90},
        {"circular, equatorial, prograde", {r300, 0, 0}, {0, v300, 0}, 300, 300, 0},
        {"circular, equatorial, retrograde", {r300, 0, 0}, {0, -v300, 0}, 300, 300, 180},
        Ellipse("110 x 250 km at periapsis, 51.6 deg", R + 110000, R + 250000, 0, 51.6 * PI / 180),
        Ellipse("110 x 250 km past periapsis", R + 110000, R + 250000, 1.2, 28.5 * PI / 180),
        Ellipse("110 x 250 km at apoapsis", R + 110000, R + 250000, PI, 97 * PI / 180),
        Ellipse("falling back: -1500 x 200 km", R - 1500000, R + 200000, 2.5, 90 * PI / 180),
        {"straight up", {0, up, 0}, {0, vUp, 0}, -R / 1000,
         (1 / (1 / up - vUp * vUp / (2 * GM)) - R) / 1000, std::nan("")},
        {"escaping", {r300, 0, 0}, {0, 1.01 * std::sqrt(2 * GM / r300), 0}, 300, INF, 0},
    };
    for (const Case& c : cases) {
        const kelvane::Orbit o = kelvane::OrbitOf(c.pos, c.vel);
        EXPECT_NEAR(o.periapsisAltitude / 1000, c.periapsisKm, 1e-6) << c.what;
        if (std::isinf(c.apoapsisKm))
            EXPECT_EQ(o.apoapsisAltitude, INF) << c.what;
        else
            EXPECT_NEAR(o.apoapsisAltitude / 1000, c.apoapsisKm, 1e-6) << c.what;
        if (std::isnan(c.inclinationDeg))
            EXPECT_TRUE(std::isnan(o.inclination)) << c.what;
        else
            EXPECT_NEAR(o.inclination * 180 / PI, c.inclinationDeg, 1e-9) << c.what;
    }
}

// Kepler's equation worked here: from the true anomaly to the eccentric and
// mean anomalies, the time left to a half turn of the mean anomaly.
TEST(Orbit, TimeToApoapsisFollowsKeplersEquation) {
    const double rp = R + 110000, ra = R + 250000, a = (rp + ra) / 2, e = (ra - rp) / (ra + rp);
    const double period = 2 * PI * std::sqrt(a * a * a / GM);
    for (double nu : {0.0, 0.4, 1.3, 2.9, 3.3, 4.5, 6.0}) {
        const Case c = Ellipse("", rp, ra, nu, 0.5);
        const double E = 2 * std::atan2(std::sqrt(1 - e) * std::sin(nu / 2), std::sqrt(1 + e) * std::cos(nu / 2));
        double M = E - e * std::sin(E);
        if (M < 0) M += 2 * PI;
        const double expected = std::fmod(PI - M + 2 * PI, 2 * PI) / (2 * PI) * period;
        EXPECT_NEAR(kelvane::TimeToApoapsis(c.pos, c.vel), expected, 1e-6 * period) << nu;
    }
    const double r300 = R + 300000;
    EXPECT_EQ(kelvane::TimeToApoapsis({r300, 0, 0}, {0, std::sqrt(GM / r300), 0}), 0);  // a circle
    EXPECT_EQ(kelvane::TimeToApoapsis({r300, 0, 0}, {0, 2 * std::sqrt(GM / r300), 0}), INF);
}

// Whether the periapsis lies beyond a radius, against the ellipse's own
// periapsis; a body past its periapsis and moving out counts its periapsis too.
TEST(Orbit, PeriapsisAboveARadius) {
    const double top = R + 200000;
    const struct {
        Case orbit;
        bool above;
    } cases[] = {
        {Ellipse("300 x 300 km", R + 300000, R + 300000 + 1e-6, 2, 0.3), true},
        {Ellipse("201 x 5000 km past periapsis", R + 201000, R + 5000000, 1, 0.3), true},
        {Ellipse("199 x 5000 km at apoapsis", R + 199000, R + 5000000, PI, 0.3), false},
        {Ellipse("150 x 250 km at apoapsis", R + 150000, R + 250000, PI, 1.2), false},
        {Ellipse("150 x 250 km climbing", R + 150000, R + 250000, 2, 1.2), false},
    };
    for (const auto& c : cases) EXPECT_EQ(kelvane::PeriapsisAbove(c.orbit.pos, c.orbit.vel, top), c.above) << c.orbit.what;
    const double r = R + 300000, escape = std::sqrt(2 * GM / r);
    EXPECT_TRUE(kelvane::PeriapsisAbove({r, 0, 0}, {0, 2 * escape, 0}, top));  // a hyperbola from its periapsis
    EXPECT_FALSE(kelvane::PeriapsisAbove({r, 0, 0}, {escape, 0.1, 0}, top));   // leaving from below, nearly straight out
}

// A path whose periapsis lies under the ground reads as ballistic with its
// apoapsis, worked out here from the energy and the angular momentum:
// a = -GM / 2E, e = sqrt(1 - h^2 / (GM a)), apoapsis a (1 + e).
TEST(Orbit, APathUnderTheGroundReadsAsBallisticWithItsApoapsis) {
    const double r = R + 45000, up = 1100, across = 1600;  // a booster's separation, roughly: 110.8 km
    const double energy = (up * up + across * across) / 2 - GM / r, a = -GM / (2 * energy);
    const double h = r * across, e = std::sqrt(1 - h * h / (GM * a));
    char apoapsis[32];
    std::snprintf(apoapsis, sizeof apoapsis, "%.1f", (a * (1 + e) - R) / 1000);
    const double r300 = R + 300000, v300 = std::sqrt(GM / r300), up100 = R + 100000;
    const struct {
        const char* what;
        VECTOR3 pos, vel;
        std::string text, readout;
    } cases[] = {
        {"thrown up and across", {0, 0, r}, {0, -across, up},
         "ballistic, apoapsis " + std::string(apoapsis) + " km", "ballistic, apoapsis " + std::string(apoapsis) + " km"},
        // 1 / (1 / r - v^2 / 2GM) for a body thrown straight up at 2000 m/s.
        {"straight up from 100 km", {0, up100, 0}, {0, 2000, 0}, "ballistic, apoapsis 317.2 km",
         "ballistic, apoapsis 317.2 km"},
        {"a circle", {0, 0, r300}, {0, -v300, 0}, "orbit 300.0 x 300.0 km, inclination 90.0 deg", "300.0 x 300.0 km"},
        {"escaping", {r300, 0, 0}, {0, 1.01 * std::sqrt(2 * GM / r300), 0},
         "escaping, periapsis 300.0 km, inclination 0.0 deg", "escaping, periapsis 300.0 km"},
        {"the centre", {0, 0, 0}, {1, 0, 0}, "no orbit", "-"},
    };
    for (const auto& c : cases) {
        const kelvane::Orbit o = kelvane::OrbitOf(c.pos, c.vel);
        EXPECT_EQ(kelvane::OrbitText(o), c.text) << c.what;
        EXPECT_EQ(kelvane::ApsidesText(o), c.readout) << c.what;
    }
}

TEST(Orbit, NothingToSayAtTheCentreOrForValuesThatAreNotFinite) {
    const double nan = std::nan("");
    for (const auto& [pos, vel] : {std::pair<VECTOR3, VECTOR3>{{0, 0, 0}, {1, 0, 0}},
                                   {{nan, 0, R}, {0, 7000, 0}},
                                   {{0, 0, R}, {0, INF, 0}}}) {
        const kelvane::Orbit o = kelvane::OrbitOf(pos, vel);
        EXPECT_TRUE(std::isnan(o.periapsisAltitude) && std::isnan(o.apoapsisAltitude) && std::isnan(o.inclination));
    }
}

}  // namespace
