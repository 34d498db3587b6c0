/*
 * Turns the text of an event script into a time-ordered list of Event records, or stops at the
 * first bad line with a message that names file and line. ReadEventFile loads the text and hands
 * it to ParseEvents, which passes the words of each line that is neither blank nor a comment to
 * ParseEvent. That function picks the kind from the second word and fills the fields the kind
 * uses, leaving key chords to ParseChord. The check on time order sits in ParseEvents, since it
 * needs the event before.
 */
#include "kelvane/events/EventScript.h"

#include "kelvane/physics/Planet.h"
#include "kelvane/scenario/ScenarioFile.h"
#include "kelvane/scenario/TextLines.h"
#include "standin/Echo.h"

#include <cmath>

namespace kelvane {

namespace {

constexpr double MAX_TARGET_ALTITUDE_KM = 1e6;

// Needs at least one word in w, which the caller ensures by skipping blank lines. On false,
// problem holds the reason without file or line, which the caller puts in front, and e may be
// partly filled.
bool ParseEvent(const std::vector<std::string>& w, Event& e, std::string& problem) {
    if (!ParseNumber(w[0], e.time) || e.time < 0) {
        problem = "time '" + standin::Echo(w[0]) + "' is not a number of seconds, 0 or more";
        return false;
    }
    if (w.size() < 2) {
        problem = "a command follows the time";
        return false;
    }
    const std::string command = Lower(w[1]);
    const std::size_t args = w.size() - 2;
    // Sets the message only on failure and hands the result back, so it can be chained. Callers
    // test the argument count first inside the condition: && then keeps w[2] and w[3] from being
    // read when they are not there.
    auto need = [&](bool ok, const char* what) {
        if (!ok) problem = "'" + standin::Echo(command) + "' needs " + what;
        return ok;
    };
    if (command == "throttle") {
        e.kind = EventKind::Throttle;
        if (!need(args == 1 && ParseNumber(w[2], e.level) && e.level >= 0 && e.level <= 1, "one level from 0 to 1"))
            return false;
        e.shown = ThrottleText(e.level);
        return true;
    }
    if (command == "key") {
        e.kind = EventKind::Key;
        // ParseChord runs only when the count is right and writes its own message, so "5 key Foo"
        // reports the unknown key and not a missing argument.
        return need(args == 1, "one key chord, such as J or shift+J") && ParseChord(w[2], e.chord, problem);
    }
    if (command == "repeat") {
        e.kind = EventKind::Repeat;
        return need(args == 1, "one key chord, such as 1 or shift+1") && ParseChord(w[2], e.chord, problem);
    }
    if (command == "hold") {
        e.kind = EventKind::Hold;
        return need(args == 2 && ParseNumber(w[3], e.duration) && e.duration > 0,
                    "a key chord and a duration in seconds above 0") &&
               ParseChord(w[2], e.chord, problem);
    }
    if (command == "focus") {
        e.kind = EventKind::Focus;
        if (args == 1) e.name = w[2];
        return need(args == 1, "one vessel name");
    }
    if (command == "flightmodel") {
        e.kind = EventKind::FlightModel;
        return need(args == 1 && ParseWhole(w[2], e.flightModel) && e.flightModel >= 0, "a whole number, 0 or more");
    }
    if (command == "visual") {
        e.kind = EventKind::Visual;
        return need(args == 1 && ParseOnOff(w[2], e.on), "on or off");
    }
    if (command == "save") {
        e.kind = EventKind::Save;
        if (args == 1) e.name = w[2];
        return need(args == 1, "one file name");
    }
    // Orbits below the planet's centre or beyond a million kilometres are no one's target.
    const auto altitude = [](const std::string& text, double& km, double lowest) {
        // Both bounds are inclusive, and the number is written to km even when it is out of range.
        return ParseNumber(text, km) && km >= lowest && km <= MAX_TARGET_ALTITUDE_KM;
    };
    if (command == "ascent") {
        e.kind = EventKind::Ascent;
        // The radius is divided by 1000 to match the kilometres of the script. A negative
        // periapsis is allowed, and so are equal altitudes: "ascent 200 200" passes, "ascent 300
        // 200" does not.
        return need(args == 2 && altitude(w[2], e.periapsisKm, -PLANET_RADIUS / 1000) && altitude(w[3], e.apoapsisKm, 0) &&
                        e.periapsisKm <= e.apoapsisKm,
                    "a periapsis and an apoapsis altitude in km, the periapsis above the planet's centre and not above "
                    "the apoapsis, the apoapsis from 0 to 1000000");
    }
    if (command == "circularise") {
        e.kind = EventKind::Circularise;
        // NaN stands for no altitude given and survives when there is no argument. Code that reads
        // it must use isnan, since NaN equals nothing, itself included. The extra test above 0 is
        // there because the altitude check alone would let 0 through.
        e.apoapsisKm = std::nan("");
        return need(args == 0 || (args == 1 && altitude(w[2], e.apoapsisKm, 0) && e.apoapsisKm > 0),
                    "nothing, or an altitude in km above 0 and up to 1000000");
    }
    problem = "unknown command '" + standin::Echo(w[1]) + "'";
    return false;
}

}  // namespace

std::string ThrottleText(double level) { return "throttle " + standin::FormatDouble(level); }

bool ParseEvents(const std::string& text, const std::string& fileName, EventScript& out, std::string& error) {
    // Drops whatever out held before. After a failure it still has the events read up to the bad
    // line, so a caller must not use it when the result is false.
    out = EventScript{};
    out.path = fileName;
    std::vector<std::string> lines;
    if (!CheckedLines(text, fileName, lines, error)) return false;
    int number = 0;
    for (const std::string& raw : lines) {
        // Counts blank and comment lines too, so that the number in a message is the line's place
        // in the file.
        ++number;
        const std::string line = Trim(raw);
        // A '#' starts a comment only at the beginning of a line. Further on it is a word like any
        // other, so "5 key J # note" fails for having too many arguments.
        if (line.empty() || line[0] == '#') continue;
        Event e;
        e.line = number;
        std::string problem;
        if (!ParseEvent(Words(line), e, problem)) {
            error = fileName + ":" + std::to_string(number) + ": " + problem;
            return false;
        }
        // Comparing with the last event is enough, as those before it have passed the same test.
        // Equal times are allowed and keep the order of the file: 5 after 5 passes, 4.9 after 5 is
        // refused.
        if (!out.events.empty() && e.time < out.events.back().time) {
            const Event& before = out.events.back();
            error = fileName + ":" + std::to_string(number) + ": event at " + standin::FormatDouble(e.time) +
                    " s comes after one at " + standin::FormatDouble(before.time) + " s (line " +
                    std::to_string(before.line) + "); events go in time order";
            return false;
        }
        out.events.push_back(std::move(e));
    }
    return true;
}

bool ReadEventFile(const std::string& path, EventScript& out, std::string& error) {
    std::string text;
    return ReadTextFile(path, text, error) && ParseEvents(text, path, out, error);
}

}  // namespace kelvane
