// Step 1 of a frame, the script: the events due by the clock's time apply in
// file order. Each was resolved when the script was read; applying one only
// acts on it.
#include "kelvane/run/Guards.h"

#include "kelvane/outputs/Outputs.h"
#include "kelvane/physics/Guidance.h"
#include "kelvane/physics/Orbit.h"

#include <cmath>
#include <limits>

namespace kelvane {

void Mission::SetEvents(EventScript script) {
    script_ = std::move(script);
    nextEvent_ = 0;
    NoteNextEvent();
    ResolveEvents();
}

void Mission::AddEvent(Event e) {
    script_.events.push_back(std::move(e));
    NoteNextEvent();
}

// The next event's time, kept apart so that a frame without an event due looks at one number.
void Mission::NoteNextEvent() {
    nextEventTime_ = nextEvent_ < script_.events.size() ? script_.events[nextEvent_].time
                                                        : std::numeric_limits<double>::infinity();
}

void Mission::ResolveEvents() {
    for (Event& e : script_.events)
        if (e.kind == EventKind::Focus) e.vessel = world_.FindByName(e.name.c_str());
}

void Mission::StartFrame() {
    ++frame_;
    const double t = static_cast<double>(frame_) * dt_;
    world_.simt = t;
    world_.recorder.SetTime(t);
    marksBefore_ = timeline_.Marks().size();
}

// The clock reads the frame's time, the events due by then apply, and the
// keys held are offered. Most frames have neither an event due nor a key
// held: they cost the clock and two comparisons.
bool Mission::TakeInput(std::string& error) {
    StartFrame();
    eventsApplied_ = false;
    if (nextEventTime_ <= world_.simt + Slack(dt_)) [[unlikely]] return ApplyDueEvents(error);
    if (!holds_.empty()) [[unlikely]] OfferHeldKeys();
    return true;
}

// The events due, then the held keys: a frame with an event due ends its input step here.
[[gnu::noinline]] bool Mission::ApplyDueEvents(std::string& error) {
    const double t = world_.simt;
    while (nextEventTime_ <= t + Slack(dt_)) {
        const Event& e = script_.events[nextEvent_++];
        NoteNextEvent();
        if (!ApplyEvent(e, error)) return false;
        eventsApplied_ = true;
    }
    if (!holds_.empty()) OfferHeldKeys();
    return true;
}

bool Mission::ApplyEvent(const Event& e, std::string& error) {
    const double t = world_.simt;
    HostVessel* f = HostOf(world_.focus);
    switch (e.kind) {
        case EventKind::Throttle:
            f->object->engineLevel[ENGINE_MAIN] = e.level;
            f->object->status.main_level = e.level;
            timeline_.Add(t, f->Name(), e.shown);
            break;
        case EventKind::Key:
            OfferKeys(e.chord, e.chord.text, false, e.chord.commands);
            break;
        case EventKind::Repeat:  // a held key's repeat: nothing is pressed afresh
            OfferKeys(e.chord, e.chord.text, true, {});
            break;
        case EventKind::Hold:
            OfferKeys(e.chord, e.chord.text, false, e.chord.commands);
            holds_.push_back({e.chord, t + e.duration, frame_});
            break;
        case EventKind::Focus: {
            HostVessel* v = HostOf(e.vessel ? e.vessel : world_.FindByName(e.name.c_str()));
            if (!v) {
                error = Where(e.line) + ": no vessel named '" + e.name + "' at " + Fixed(t, 3) + " s";
                return false;
            }
            // Said here, so that events of one time print in the script's order.
            if (world_.focus != v->object) {
                const HostVessel* was = HostOf(world_.focus);
                timeline_.Add(t, v->Name(), "takes the focus" + (was ? " from " + was->Name() : std::string()));
            }
            world_.focus = v->object;
            lastFocus_ = world_.focus;
            if (settings_.visual) ShowVisual(*v);
            break;
        }
        case EventKind::FlightModel:
            world_.flightModel = e.flightModel;
            timeline_.Add(t, "host", "flight model " + std::to_string(e.flightModel));
            break;
        case EventKind::Visual:
            settings_.visual = e.on;
            if (e.on) {
                if (f) ShowVisual(*f);
            } else {
                for (auto& v : vessels_) DropVisual(*v);
            }
            timeline_.Add(t, "host", e.on ? "visuals on" : "visuals off");
            break;
        case EventKind::Ascent: {
            if (!f->plugin) {
                timeline_.Add(t, f->Name(), "ascent guidance not started: a host body has no engines to steer");
                break;
            }
            StartAscent(f->body.guidance, e.periapsisKm * 1000, e.apoapsisKm * 1000);
            timeline_.Add(t, f->Name(),
                          "ascent guidance to " + Fixed(e.periapsisKm, 1) + " x " + Fixed(e.apoapsisKm, 1) + " km");
            break;
        }
        case EventKind::Circularise: {
            const VESSELSTATUS& s = f->object->status;
            const double altitude = std::isnan(e.apoapsisKm) ? CircularisationTarget(f->body.guidance, s) : e.apoapsisKm * 1000;
            const double wait = TimeToApoapsis(s.pos, s.vel);
            if (!f->plugin || !std::isfinite(altitude) || !std::isfinite(wait) || (s.flags & 1u)) {
                timeline_.Add(t, f->Name(), "circularisation not armed: " +
                                                std::string(!f->plugin ? "a host body has no engines"
                                                                       : "no apoapsis ahead, " + OrbitText(OrbitOf(s.pos, s.vel))));
                break;
            }
            StartCircularisation(f->body.guidance, altitude);
            timeline_.Add(t, f->Name(), "circularisation at " + Fixed(altitude / 1000, 1) + " km armed, apoapsis in " +
                                            Fixed(wait, 1) + " s");
            break;
        }
        case EventKind::Save: {
            // A save holds the world as the last step left it, at that step's time.
            const double now = world_.simt;
            world_.simt = static_cast<double>(frame_ - 1) * dt_;
            world_.recorder.SetTime(world_.simt);
            const std::string text = SaveText(e.name);
            world_.simt = now;
            world_.recorder.SetTime(now);
            std::string problem;
            if (!(saveInto_ ? saveInto_(e.name, text, problem) : WriteFileAtomically(e.name, text, problem))) {
                if (flyOnWhenASaveFails_) {
                    timeline_.Add(t, "host", "scenario not saved: " + problem);
                    break;
                }
                error = Where(e.line) + ": " + problem;
                return false;
            }
            timeline_.Add(t, "host", "scenario saved to " + e.name);
            break;
        }
    }
    return true;
}

}  // namespace kelvane
