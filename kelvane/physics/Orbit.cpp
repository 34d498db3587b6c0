#include "kelvane/physics/Orbit.h"

#include "kelvane/physics/Planet.h"
#include "kelvane/physics/Vector.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

namespace kelvane {

namespace {

constexpr double PI = 3.141592653589793;

// Always inline: TimeToApoapsis, which asks at every guided step, reads no
// inclination, and the compiler drops its arc cosine there.
[[gnu::always_inline]] inline Orbit OrbitAt(const VECTOR3& pos, const VECTOR3& vel) {
    constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
    constexpr double INF = std::numeric_limits<double>::infinity();
    const double r = Length(pos);
    if (!(r > 0) || !std::isfinite(r) || !std::isfinite(Length(vel))) return {NaN, NaN, NaN, NaN, NaN};
    const VECTOR3 h = Cross(pos, vel);
    const double hh = Dot(h, h);
    const double energy = Dot(vel, vel) / 2 - PLANET_GM / r;
    // e from energy and angular momentum, and the apsides as h^2 / (GM (1 -+ e)):
    // sound at e = 0 and for a straight fall (h = 0, periapsis at the centre).
    const double e = std::sqrt(std::max(0.0, 1 + 2 * energy * hh / (PLANET_GM * PLANET_GM)));
    const double p = hh / PLANET_GM;
    Orbit o;
    o.eccentricity = e;
    o.semiMajorAxis = energy == 0 ? INF : -PLANET_GM / (2 * energy);
    o.periapsisAltitude = p / (1 + e) - PLANET_RADIUS;
    o.apoapsisAltitude = e < 1 ? p / (1 - e) - PLANET_RADIUS : INF;
    if (hh == 0) {
        // A straight line through the centre: the apoapsis is where it stops
        // climbing, r / (1 - r v^2 / 2GM), if it does.
        o.apoapsisAltitude = energy < 0 ? -PLANET_GM / energy - PLANET_RADIUS : INF;
    }
    o.inclination = hh > 0 ? std::acos(std::clamp(h.z / std::sqrt(hh), -1.0, 1.0)) : NaN;
    return o;
}

}  // namespace

Orbit OrbitOf(const VECTOR3& pos, const VECTOR3& vel) { return OrbitAt(pos, vel); }

// At the periapsis radius rp, h^2 = 2 rp (GM + E rp) (E the energy per
// mass); from the centre out to rp the right side grows from 0, and beyond
// rp it exceeds h^2 as far as the apoapsis, where the body is now: radius is
// inside rp exactly where it falls short of h^2.
bool PeriapsisAbove(const VECTOR3& pos, const VECTOR3& vel, double radius) {
    const VECTOR3 h = Cross(pos, vel);
    const double energy = Dot(vel, vel) / 2 - PLANET_GM / Length(pos);
    return Dot(h, h) > 2 * radius * (PLANET_GM + energy * radius);
}

double TimeToApoapsis(const VECTOR3& pos, const VECTOR3& vel) {
    const Orbit o = OrbitAt(pos, vel);
    if (std::isnan(o.eccentricity)) return o.eccentricity;
    if (!(o.eccentricity < 1)) return std::numeric_limits<double>::infinity();
    const double e = o.eccentricity;
    if (e < 1e-12) return 0;
    const double r = Length(pos);
    // The true anomaly from the eccentricity vector; moving outward it is below a half turn.
    const VECTOR3 ev = (1 / PLANET_GM) * ((Dot(vel, vel) - PLANET_GM / r) * pos - Dot(pos, vel) * vel);
    double nu = std::acos(std::clamp(Dot(ev, pos) / (Length(ev) * r), -1.0, 1.0));
    if (Dot(pos, vel) < 0) nu = 2 * PI - nu;
    const double E = 2 * std::atan(std::sqrt((1 - e) / (1 + e)) * std::tan(nu / 2));  // in (-pi, pi)
    double M = E - e * std::sin(E);
    if (M < 0) M += 2 * PI;
    const double n = std::sqrt(PLANET_GM / (o.semiMajorAxis * o.semiMajorAxis * o.semiMajorAxis));
    return (M <= PI ? PI - M : 3 * PI - M) / n;
}

bool Ballistic(const Orbit& o) { return o.periapsisAltitude < 0 && std::isfinite(o.apoapsisAltitude); }

namespace {

// A value in km (or deg, or s) to `decimals` places; never "-0.0".
std::string Shown(double v, int decimals) {
    char buf[48];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
    const std::string text = buf;
    return text[0] == '-' && text.find_first_not_of("-0.") == std::string::npos ? text.substr(1) : text;
}

std::string Km(double m) { return Shown(m / 1000, 1); }

std::string Inclination(const Orbit& o) {
    return std::isnan(o.inclination) ? std::string() : ", inclination " + Shown(o.inclination * 180 / PI, 1) + " deg";
}

}  // namespace

std::string ApsidesText(const Orbit& o) {
    if (std::isnan(o.periapsisAltitude)) return "-";
    if (std::isinf(o.apoapsisAltitude)) return "escaping, periapsis " + Km(o.periapsisAltitude) + " km";
    if (Ballistic(o)) return "ballistic, apoapsis " + Km(o.apoapsisAltitude) + " km";
    return Km(o.periapsisAltitude) + " x " + Km(o.apoapsisAltitude) + " km";
}

// A ballistic path gives its apoapsis alone: the inclination of a throw says
// little, and where it comes down the two-body arc cannot tell for a body in
// the air (the boosters' arc meets the ground 203 s after separation; they
// land 304 s after it).
std::string OrbitText(const Orbit& o) {
    if (std::isnan(o.periapsisAltitude)) return "no orbit";
    if (Ballistic(o)) return ApsidesText(o);
    return (std::isinf(o.apoapsisAltitude) ? "" : "orbit ") + ApsidesText(o) + Inclination(o);
}

}  // namespace kelvane
