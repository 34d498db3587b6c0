// Event scripts: one event a line, "<time> <command> [args]", '#' comments.
// An event at time t applies before the first step whose time is at or after t.
// Each event is resolved when the script is read (key names to scan codes,
// the timeline's words for it), so that applying it is only acting on it.
#pragma once

#include "host/KelvaneApi.h"
#include "kelvane/events/KeyChord.h"

#include <string>
#include <vector>

namespace kelvane {

enum class EventKind { Throttle, Key, Repeat, Hold, Focus, FlightModel, Visual, Save, Ascent, Circularise };

struct Event {
    double time = 0;  ///< s
    int line = 0;
    EventKind kind = EventKind::Throttle;
    double level = 0;        ///< throttle: 0..1
    KeyChord chord;          ///< key, repeat, hold
    double duration = 0;     ///< hold: s
    std::string name;        ///< focus: vessel; save: file
    VESSELHANDLE vessel = nullptr;  ///< focus: the vessel of that name, once the mission resolved it
    std::string shown;       ///< throttle: what the timeline says of it
    int flightModel = 0;
    bool on = false;         ///< visual
    double periapsisKm = 0;  ///< ascent: target altitudes (km)
    double apoapsisKm = 0;   ///< ascent; circularise: the altitude, NaN for the target of the last ascent
};

struct EventScript {
    std::string path;
    std::vector<Event> events;  ///< in time order
};

/// What the timeline says of a throttle event.
std::string ThrottleText(double level);
/// Reads `text` as the event script `fileName`; false with "file:line: problem".
bool ParseEvents(const std::string& text, const std::string& fileName, EventScript& out, std::string& error);
bool ReadEventFile(const std::string& path, EventScript& out, std::string& error);

}  // namespace kelvane
