// How the host moves bodies: a coasting body on the two-body solution,
// measured against Kepler's equation solved here by the eccentric (or
// hyperbolic, or parabolic) anomaly; what ends its arc; and the launch, which
// integrates under thrust, converged in its step.
#include "HostRun.h"

#include "kelvane/physics/Physics.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>

namespace {

constexpr double GM = 3.986004418e14, R = 6371000, PI = 3.141592653589793, DAY = 86400;

struct State {
    VECTOR3 pos, vel;
};

double Distance(const VECTOR3& a, const VECTOR3& b) {
    return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) + (a.z - b.z) * (a.z - b.z));
}

// The orbits below start at their periapsis, over the +z axis, moving along -y;
// (x, y) is the orbit's own plane, x toward the periapsis, y along the motion.
State InSpace(double x, double y, double vx, double vy) { return {{0, -y, x}, {0, -vy, vx}}; }

/// The periapsis state of an orbit of periapsis radius rp and eccentricity e.
State AtPeriapsis(double rp, double e) { return InSpace(rp, 0, 0, std::sqrt(GM * (1 + e) / rp)); }

/// An ellipse t seconds past its periapsis, by the eccentric anomaly E:
/// M = E - e sin E, (x, y) = (a (cos E - e), b sin E).
State Ellipse(double rp, double ra, double t) {
    const double a = (rp + ra) / 2, e = (ra - rp) / (ra + rp), b = a * std::sqrt(1 - e * e);
    const double n = std::sqrt(GM / (a * a * a)), M = std::fmod(n * t, 2 * PI);
    double E = M;
    for (int i = 0; i < 50; ++i) E -= (E - e * std::sin(E) - M) / (1 - e * std::cos(E));
    const double rate = n / (1 - e * std::cos(E));
    return InSpace(a * (std::cos(E) - e), b * std::sin(E), -a * std::sin(E) * rate, b * std::cos(E) * rate);
}

/// A hyperbola (e > 1) by the hyperbolic anomaly H: M = e sinh H - H.
State Hyperbola(double rp, double e, double t) {
    const double a = rp / (e - 1), b = a * std::sqrt(e * e - 1), n = std::sqrt(GM / (a * a * a)), M = n * t;
    double H = std::asinh(M / e);
    for (int i = 0; i < 50; ++i) H -= (e * std::sinh(H) - H - M) / (e * std::cosh(H) - 1);
    const double rate = n / (e * std::cosh(H) - 1);
    return InSpace(a * (e - std::cosh(H)), b * std::sinh(H), -a * std::sinh(H) * rate, b * std::cosh(H) * rate);
}

/// A parabola by Barker's equation: t = sqrt(2 q^3 / GM) (D + D^3 / 3), D = tan(nu / 2).
State Parabola(double q, double t) {
    const double k = std::sqrt(2 * q * q * q / GM), A = t / k;
    const double B = std::cbrt(1.5 * A + std::sqrt(2.25 * A * A + 1)), D = B - 1 / B;
    const double rate = 1 / (k * (1 + D * D));
    return InSpace(q * (1 - D * D), 2 * q * D, -2 * q * D * rate, 2 * q * rate);
}

// A host body and its host record, stepped by the physics alone.
struct Probe {
    KvObject object;
    kelvane::Body body;
    explicit Probe(const State& s) {
        object.status.pos = s.pos;
        object.status.vel = s.vel;
        object.emptyMass = 1000;
        object.cw[0] = object.cw[1] = object.cw[2] = object.cw[3] = 1;
        object.crossSections = {10, 10, 10};
        body.restHeight = 2;
    }
    void Fly(double dt, long long steps) {
        for (long long i = 0; i < steps; ++i) kelvane::StepBody(body, object, dt);
    }
    double Apoapsis() {
        const VECTOR3& p = object.Pos();
        const VECTOR3& v = object.Vel();
        const double r = std::sqrt(p.x * p.x + p.y * p.y + p.z * p.z);
        const double a = 1 / (2 / r - (v.x * v.x + v.y * v.y + v.z * v.z) / GM);
        const VECTOR3 h{p.y * v.z - p.z * v.y, p.z * v.x - p.x * v.z, p.x * v.y - p.y * v.x};
        return a * (1 + std::sqrt(1 - (h.x * h.x + h.y * h.y + h.z * h.z) / (GM * a)));
    }
};

using Coast = HostRun;

// A host body alone on its orbit, flown by the mission as a user flies it, its
// saved POS and VEL against the ellipse. The bar is 1 m after 30 days at a
// 1 s step and 10 m after a year at 10 s; rounding that added up over the
// steps would pass it and still miss a millimetre.
TEST_F(Coast, ASavedOrbitHoldsToKeplersEquationForAMonthAndAYear) {
    const struct {
        double periapsisKm, apoapsisKm, step, days, metres;
    } cases[] = {
        {300, 300, 1, 30, 1e-3},
        {300, 5000, 1, 30, 1e-3},
        {300, 300, 10, 365, 1e-3},
        {300, 5000, 10, 365, 1e-3},
        {300, 5000, 10, 1, 1e-4},  // each step at its own time, not the time its anomaly was foreseen for
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.periapsisKm) + " x " + std::to_string(c.apoapsisKm) + " km, step " +
                     std::to_string(c.step) + " s, " + std::to_string(c.days) + " days");
        const double rp = R + 1000 * c.periapsisKm, ra = R + 1000 * c.apoapsisKm;
        const State start = AtPeriapsis(rp, (ra - rp) / (ra + rp));
        std::ostringstream scenario;
        scenario.precision(17);
        scenario << "STEP " << c.step << "\nVISUAL off\nVESSEL Probe sts_sat\n  STATUS Flying\n  POS " << start.pos.x
                 << " " << start.pos.y << " " << start.pos.z << "\n  VEL " << start.vel.x << " " << start.vel.y << " "
                 << start.vel.z << "\nEND\n";
        auto o = Options(Write("probe.scn", scenario.str()));
        o.until = c.days * DAY;
        o.savePath = PathOf("end.scn");
        const RunResult r = Run(o);
        ASSERT_TRUE(r.ok) << r.error;

        State saved{};
        std::istringstream in(Read(o.savePath));
        for (std::string key; in >> key;) {
            if (key == "POS") in >> saved.pos.x >> saved.pos.y >> saved.pos.z;
            if (key == "VEL") in >> saved.vel.x >> saved.vel.y >> saved.vel.z;
        }
        const State expected = Ellipse(rp, ra, c.days * DAY);
        EXPECT_LE(Distance(saved.pos, expected.pos), c.metres);
        EXPECT_LE(Distance(saved.vel, expected.vel), c.metres * 1e-3);  // m/s
    }
}

// Faster than escape and at escape speed, from a periapsis 1,000 km up.
TEST(CoastBeyondAnEllipse, HyperbolaAndParabolaHoldToTheirOwnEquations) {
    const double rp = R + 1000000, dt = 10, steps = DAY / dt;
    Probe hyperbola(AtPeriapsis(rp, 2)), parabola(AtPeriapsis(rp, 1));
    hyperbola.Fly(dt, static_cast<long long>(steps));
    parabola.Fly(dt, static_cast<long long>(steps));
    const State h = Hyperbola(rp, 2, DAY), p = Parabola(rp, DAY);
    EXPECT_LE(Distance(hyperbola.object.Pos(), h.pos), 1);
    EXPECT_LE(Distance(hyperbola.object.Vel(), h.vel), 1e-3);
    EXPECT_LE(Distance(parabola.object.Pos(), p.pos), 1);
    EXPECT_LE(Distance(parabola.object.Vel(), p.vel), 1e-3);
}

// A coasting state is the solution at its own time whenever, and however
// often, it was read: read after every step, every seventh, or only at the
// end, a body ends on the same bits.
TEST(CoastBeyondAnEllipse, AStateIsTheSameWhateverReadItBefore) {
    const double rp = R + 300000, dt = 10;
    for (const double e : {0.0, 0.27, 0.9, 1.0, 2.0}) {
        SCOPED_TRACE("e = " + std::to_string(e));
        Probe every(AtPeriapsis(rp, e)), seventh(AtPeriapsis(rp, e)), end(AtPeriapsis(rp, e));
        for (int i = 1; i <= 2000; ++i) {
            for (Probe* p : {&every, &seventh, &end}) kelvane::StepBody(p->body, p->object, dt);
            every.object.Pos();
            if (i % 7 == 0) seventh.object.Vel();
        }
        for (const Probe* p : {&seventh, &end}) {
            KvObject& o = const_cast<Probe*>(p)->object;
            EXPECT_EQ(o.Pos().x, every.object.Pos().x);
            EXPECT_EQ(o.Pos().y, every.object.Pos().y);
            EXPECT_EQ(o.Pos().z, every.object.Pos().z);
            EXPECT_EQ(o.Vel().x, every.object.Vel().x);
            EXPECT_EQ(o.Vel().y, every.object.Vel().y);
            EXPECT_EQ(o.Vel().z, every.object.Vel().z);
        }
    }
}

// A step longer than a turn of the orbit, or one that takes an escaping
// body far out, lands where the body's own equation puts it: a live host
// warping through a coast steps so, and so may --step.
TEST(CoastBeyondAnEllipse, StepsLongerThanAnOrbitLandOnIt) {
    const double rp = R + 300000, ra = R + 5000000, e = (ra - rp) / (ra + rp);
    const struct {
        const char* what;
        State start;
        State (*expected)(double rp, double ra, double t);
        double dt, metres;
    } cases[] = {
        {"circular", AtPeriapsis(rp, 0), [](double p, double, double t) { return Ellipse(p, p, t); }, 1e4, 1e-3},
        {"circular", AtPeriapsis(rp, 0), [](double p, double, double t) { return Ellipse(p, p, t); }, 1e6, 1e-3},
        {"300 x 5,000 km", AtPeriapsis(rp, e), Ellipse, 1e5, 1e-3},
        {"300 x 5,000 km", AtPeriapsis(rp, e), Ellipse, 1e6, 1e-3},
        {"hyperbola", AtPeriapsis(rp, 2), [](double p, double, double t) { return Hyperbola(p, 2, t); }, 1e4, 1e-2},
        {"hyperbola", AtPeriapsis(rp, 2), [](double p, double, double t) { return Hyperbola(p, 2, t); }, 1e6, 1},
        {"parabola", AtPeriapsis(rp, 1), [](double p, double, double t) { return Parabola(p, t); }, 1e5, 1e-1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.what) + ", step " + std::to_string(c.dt) + " s");
        Probe probe(c.start);
        probe.Fly(c.dt, 3);
        const State expected = c.expected(rp, ra, 3 * c.dt);
        EXPECT_LE(Distance(probe.object.Pos(), expected.pos), c.metres);
        EXPECT_LE(Distance(probe.object.Vel(), expected.vel), c.metres * 1e-3);
        EXPECT_TRUE(probe.body.arc.on);
    }
}

// A step of any length keeps a body on its arc, or at rest on the ground,
// unless it thrusts, is guided, or flies in the air or on an orbit that dips
// into it.
TEST(CoastBeyondAnEllipse, WhatKeepsABodyOffItsArcIsNamed) {
    using kelvane::Rails;
    const double low = R + 150000, high = R + 300000;
    const struct {
        const char* what;
        State start;
        void (*change)(Probe&);
        Rails expected;
    } cases[] = {
        {"circular 300 km", AtPeriapsis(high, 0), [](Probe&) {}, Rails::Coasts},
        {"escaping", AtPeriapsis(high, 2), [](Probe&) {}, Rails::Coasts},
        {"on the ground", AtPeriapsis(R + 2, 0), [](Probe& p) { p.object.status.flags |= 1u; }, Rails::Rests},
        {"on the ground, thrust below its weight", AtPeriapsis(R + 2, 0),
         [](Probe& p) {
             p.object.status.flags |= 1u;
             p.object.thrustMod = 100;
         },
         Rails::Thrusts},
        {"main engines", AtPeriapsis(high, 0),
         [](Probe& p) {
             p.object.engineLevel[ENGINE_MAIN] = 0.5;
             p.object.maxThrust[ENGINE_MAIN] = 1e5;
             p.object.isp = 3000;
             p.object.fuelMass = 100;
         },
         Rails::Thrusts},
        {"engines without propellant", AtPeriapsis(high, 0),
         [](Probe& p) {
             p.object.engineLevel[ENGINE_MAIN] = 0.5;
             p.object.maxThrust[ENGINE_MAIN] = 1e5;
             p.object.isp = 3000;
         },
         Rails::Coasts},
        {"a thrust modifier", AtPeriapsis(high, 0), [](Probe& p) { p.object.thrustMod = -1; }, Rails::Thrusts},
        {"circularisation armed", AtPeriapsis(high, 0),
         [](Probe& p) {
             p.body.plugin = true;
             p.body.guidance.mode = kelvane::GuidanceMode::Circularise;
         },
         Rails::Guided},
        {"at 150 km", AtPeriapsis(low, 0), [](Probe&) {}, Rails::InAir},
        {"300 km, periapsis 150 km", InSpace(-high, 0, 0, -std::sqrt(GM * 2 * low / (high * (low + high)))),
         [](Probe&) {}, Rails::InAir},
    };
    for (const auto& c : cases) {
        Probe probe(c.start);
        c.change(probe);
        EXPECT_EQ(kelvane::RailsOf(probe.body, probe.object), c.expected) << c.what;
    }
}

// Whatever else moves a coasting body ends its arc: from the next step on it
// flies from the state it was given, as a body that starts there does.
TEST(CoastBeyondAnEllipse, AnArcEndsWhereSomethingElseMovesTheBody) {
    const double rp = R + 300000, ra = R + 5000000, dt = 1;
    const struct {
        const char* what;
        void (*act)(KvObject&);
    } cases[] = {
        {"a module's DefSetState", [](KvObject& o) {
             VESSELSTATUS s;
             VESSEL(&o).GetStatus(s);
             s.vel.z += 5;
             VESSEL(&o).DefSetState(&s);
         }},
        {"a separation's shift of the centre of mass", [](KvObject& o) { VESSEL(&o).ShiftCentreOfMass({0, 0, 20}); }},
        {"a step under thrust", [](KvObject& o) { o.thrustMod = 5000; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        standin::World& world = standin::World::Get();
        world.Reset();
        const State start = AtPeriapsis(rp, (ra - rp) / (ra + rp));
        VESSELSTATUS status{};
        status.pos = start.pos;
        status.vel = start.vel;
        KvObject& object = *world.AddVessel("Probe", "sts_sat", status);
        kelvane::Body body;
        body.restHeight = 3;
        object.emptyMass = 10000;
        for (int i = 0; i < 1000; ++i) kelvane::StepBody(body, object, dt);
        c.act(object);
        if (object.thrustMod != 0) {
            kelvane::StepBody(body, object, dt);
            object.thrustMod = 0;
        }
        Probe fresh({object.Pos(), object.Vel()});
        fresh.object.emptyMass = 10000;
        kelvane::StepBody(body, object, dt);
        fresh.Fly(dt, 1);
        EXPECT_LT(Distance(object.Pos(), fresh.object.Pos()), 1e-6);
        EXPECT_LT(Distance(object.Vel(), fresh.object.Vel()), 1e-9);
    }
    standin::World::Get().Reset();
}

// An orbit whose periapsis lies in the air is integrated, drag and all: one
// turn from its apoapsis, 250 km up, over a periapsis at 150 km lowers the
// apoapsis (on its arc it would stay as it was).
TEST(CoastBeyondAnEllipse, AnOrbitDippingIntoTheAirIsFlownThroughItsDrag) {
    const double rp = R + 150000, ra = R + 250000, a = (rp + ra) / 2, e = (ra - rp) / (ra + rp);
    const double dt = 0.1, period = 2 * PI * std::sqrt(a * a * a / GM);
    Probe probe(InSpace(-ra, 0, 0, -std::sqrt(GM * (1 - e) / ra)));
    probe.Fly(dt, static_cast<long long>(period / dt));
    EXPECT_LT(probe.Apoapsis(), ra - 100);
    EXPECT_GT(probe.Apoapsis(), ra - 50000);
}

// The launch under thrust: the orbit its guidance cuts the engines on is the
// same, to 50 m, at steps of 10 ms and of 2 ms.
TEST_F(Coast, TheLaunchCutsOffOnTheSameOrbitAtStepsOf10And2Ms) {
    const std::string events = Write("ascent.events", "0 ascent 30 250\n5 throttle 1\n");
    double apsides[2][2];
    for (int i = 0; i < 2; ++i) {
        auto o = Options(Sample("launch.scn"), events);
        o.until = 600;
        o.step = i == 0 ? 0.01 : 0.002;
        o.savePath = PathOf("cut-off.scn");
        const RunResult r = Run(o);
        ASSERT_TRUE(r.ok) << r.error;
        ASSERT_FALSE(r.LineOf("Kite", "main engine cut-off").empty()) << r.timeline;
        std::istringstream in(Read(o.savePath));
        State s{};
        bool kite = false;
        for (std::string key; in >> key;) {
            if (key == "VESSEL") {
                std::string name;
                in >> name;
                kite = name == "Kite";
            }
            if (kite && key == "POS") in >> s.pos.x >> s.pos.y >> s.pos.z;
            if (kite && key == "VEL") in >> s.vel.x >> s.vel.y >> s.vel.z;
        }
        Probe kiteState(s);
        const double ra = kiteState.Apoapsis();
        const VECTOR3& p = s.pos;
        const double r0 = std::sqrt(p.x * p.x + p.y * p.y + p.z * p.z);
        const double semiMajor = 1 / (2 / r0 - (s.vel.x * s.vel.x + s.vel.y * s.vel.y + s.vel.z * s.vel.z) / GM);
        apsides[i][0] = 2 * semiMajor - ra;
        apsides[i][1] = ra;
    }
    EXPECT_NEAR(apsides[0][0], apsides[1][0], 50);
    EXPECT_NEAR(apsides[0][1], apsides[1][1], 50);
    EXPECT_NEAR(apsides[1][1], R + 250000, 5000);
}

}  // namespace
