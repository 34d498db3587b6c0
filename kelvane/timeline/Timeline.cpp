/*
 * Turns times and orbits into text and writes one line per event to the timeline's stream. Add
 * puts TimeText's fixed-width column first, and counts the line even when there is no stream to
 * print it on.
 */
#include "kelvane/timeline/Timeline.h"

#include "standin/Echo.h"

#include <cmath>
#include <cstdio>

namespace kelvane {

std::string TimeText(double t) {
    char buf[48];
    std::snprintf(buf, sizeof buf, "%10.3f", t == 0 ? 0.0 : t);  // no "-0.000"
    return buf;
}

std::string OrbitText(const Orbit& o) {
    // NaN has to be caught first: it is not infinite, so it would otherwise be printed as a closed
    // orbit.
    if (std::isnan(o.periapsisAltitude)) return "no orbit";
    char buf[96];
    if (std::isinf(o.apoapsisAltitude))
        std::snprintf(buf, sizeof buf, "escaping, periapsis %.1f km", o.periapsisAltitude / 1000 + 0.0);
    else
        std::snprintf(buf, sizeof buf, "orbit %.1f x %.1f km", o.periapsisAltitude / 1000 + 0.0,
                      o.apoapsisAltitude / 1000 + 0.0);
    std::string text = buf;
    // Inclination is held in radians: pi/2 prints as 90.0.
    if (!std::isnan(o.inclination)) {
        std::snprintf(buf, sizeof buf, ", inclination %.1f deg", o.inclination * 180 / 3.141592653589793 + 0.0);
        text += buf;
    }
    return text;
}

void Timeline::Add(double t, const std::string& vessel, const std::string& text) {
    ++lines_;
    // A name from a file or a module may hold control bytes: a line stays one line on any terminal.
    if (out_)
        *out_ << TimeText(t) << "  " << standin::Echo(vessel, std::string::npos) << ": "
              << standin::Echo(text, std::string::npos) << '\n';
}

}  // namespace kelvane
