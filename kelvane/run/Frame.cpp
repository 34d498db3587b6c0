// The steps of a frame that are the mission's own: the input (step 1) and
// the modules' step with what must hold after it (step 3).
#include "kelvane/run/Mission.h"

#include "kelvane/outputs/Outputs.h"
#include "kelvane/physics/Guidance.h"
#include "kelvane/physics/Orbit.h"
#include "kelvane/physics/Physics.h"
#include "kelvane/run/Guards.h"

#include <cmath>

namespace kelvane {

// The new script is moved in before ResolveFocus runs, so it is the new events that are resolved
// against the world as it stands.
void Mission::SetEvents(EventScript script) {
    input_.SetScript(std::move(script));
    input_.ResolveFocus(world_);
}

// Unlike SetEvents, this resolves no focus; a Focus event that carries no vessel is looked up by
// name when it applies.
void Mission::AddEvent(Event e) { input_.Add(std::move(e)); }

// The clock reads the frame's time, the script's events due by then apply
// in file order, then the held keys are offered.
bool Mission::TakeInput(std::string& error) {
    // Counted up first, so an event applied below sees the frame about to be stepped, and a save
    // reaches back with frame_ - 1. The time is a product, not a running sum, so rounding does not
    // build up: frame 500 at 0.02 s reads 10 s.
    ++frame_;
    const double t = static_cast<double>(frame_) * dt_;
    world_.simt = t;
    world_.recorder.SetTime(t);
    observer_.FrameStarts();
    eventsApplied_ = false;
    // A failing event ends the frame's input at once: the events before it stay applied, those
    // after it are not, and no held key is offered.
    while (const Event* e = input_.NextDue(t, dt_)) {
        if (!ApplyEvent(*e, error)) return false;
        eventsApplied_ = true;
    }
    // Every plug-in vessel's watch hears of the end, not just the one in focus, as the focus may
    // have moved since the hold began.
    for (int hold : input_.LetGo(t, dt_))
        for (const auto& v : vessels_)
            if (v->plugin) v->watch.HoldEnds(hold, t, v->Name(), timeline_);
    // Offered after the events, so the keys go to the vessel that has the focus now. The empty
    // list means no command counts as pressed again.
    if (const KeyChord* held = input_.HeldKeys(frame_)) OfferKeys(*held, held->text, true, {});
    return true;
}

// Each event was resolved when the script was read; applying one only acts on it.
bool Mission::ApplyEvent(const Event& e, std::string& error) {
    const double t = world_.simt;
    HostVessel* f = HostOf(world_.focus);
    switch (e.kind) {
        case EventKind::Throttle:
            // The level the physics burns by and its copy in the status are set together; thrust
            // and propellant use follow at the body's next step.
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
        case EventKind::Hold: {
            OfferKeys(e.chord, e.chord.text, false, e.chord.commands);
            // The first press has already been offered as a fresh one. The hold then runs to t +
            // duration: 2 s begun at 10 s ends at 12 s.
            const int hold = input_.Hold(e.chord, t + e.duration, frame_);
            if (f && f->plugin) f->watch.HoldStarts(hold, e.chord.keys, e.chord.text, t);
            break;
        }
        case EventKind::Focus: {
            HostVessel* v = HostOf(e.vessel ? e.vessel : world_.FindByName(e.name.c_str()));
            if (!v) {
                error = input_.Where(e.line) + ": no vessel named '" + e.name + "' at " + Fixed(t, 3) + " s";
                return false;
            }
            // Said here, so that events of one time print in the script's order.
            if (world_.focus != v->object) {
                // Read before the focus changes below, or the line would name the new vessel
                // twice.
                const HostVessel* was = HostOf(world_.focus);
                timeline_.Add(t, v->Name(), "takes the focus" + (was ? " from " + was->Name() : std::string()));
            }
            world_.focus = v->object;
            observer_.FocusSaid(world_.focus);
            if (settings_.visual) ShowVisual(*v, current_);
            break;
        }
        case EventKind::FlightModel:
            world_.flightModel = e.flightModel;
            timeline_.Add(t, "host", "flight model " + std::to_string(e.flightModel));
            break;
        case EventKind::Visual:
            // Switching on shows the focused vessel alone; switching off drops the visual of every
            // vessel, since each one focused meanwhile may have gained its own.
            settings_.visual = e.on;
            if (e.on) {
                if (f) ShowVisual(*f, current_);
            } else {
                for (auto& v : vessels_) DropVisual(*v, current_);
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
            const VESSELSTATUS& s = f->object->Status();
            // NaN stands for an event that gave no altitude: the target is then worked out from
            // the present state.
            const double altitude = std::isnan(e.apoapsisKm) ? CircularisationTarget(f->body.guidance, s) : e.apoapsisKm * 1000;
            const double wait = TimeToApoapsis(s.pos, s.vel);
            // An escaping path has an infinite wait and a state without an orbit a NaN one, so
            // neither arms; a circle's wait of 0 does. A landed vessel is turned away by its flag,
            // whatever its numbers say.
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
            // With steps of 0.1 s, a save applied in frame 51 is written as 5.0 s, not 5.1 s. The
            // recorder's clock moves with the world's, and both are put back before the write, so
            // a failed save leaves neither behind.
            world_.simt = static_cast<double>(frame_ - 1) * dt_;
            world_.recorder.SetTime(world_.simt);
            const std::string text = SaveText(e.name);
            world_.simt = now;
            world_.recorder.SetTime(now);
            std::string problem;
            if (!(saveInto_ ? saveInto_(e.name, text, problem) : WriteFileAtomically(e.name, text, problem))) {
                // Flying on counts the event as applied: the failure goes to the timeline and the
                // later events still run.
                if (flyOnWhenASaveFails_) {
                    timeline_.Add(t, "host", "scenario not saved: " + problem);
                    break;
                }
                error = input_.Where(e.line) + ": " + problem;
                return false;
            }
            timeline_.Add(t, "host", "scenario saved to " + e.name);
            break;
        }
    }
    return true;
}

void Mission::OfferKeys(const KeyChord& chord, const std::string& text, bool held, std::span<const int> fresh) {
    HostVessel* f = HostOf(world_.focus);
    const double t = world_.simt;
    if (!f || !f->plugin) {
        for (int c : fresh) world_.PressKey(c);  // the keys went down, though no module hears them
        if (!held) timeline_.Add(t, f ? f->Name() : "host", "key " + text + " not offered: no plug-in takes keys");
        return;
    }
    input_.Offered();
    int consumed = 0;
    {
        // The vessel is the current one just for this block, while its module's callback runs.
        CurrentVessel running(current_, f);
        consumed = f->driver->Press(f->instance, chord.keys, fresh);
    }
    // Three outcomes: taken, consumed but not taken, and neither. A held key that is not taken
    // leaves no trace, or it would add a line each frame.
    if (input_.AnyTaken()) {
        f->touched = true;
        observer_.KeysOffered();
        // A repeat of a hold is told with the hold, when it is let go.
        if (!held || !f->watch.RepeatTaken(chord.keys))
            timeline_.Add(t, f->Name(), "key " + text + " taken" + (held ? " (held)" : ""));
    } else if (!held) {
        f->touched = true;
        observer_.KeysOffered();
        timeline_.Add(t, f->Name(),
                      "key " + text + (consumed ? " consumed, refused by the delayed-key rule" : " not taken"));
    }
}

// The first reason found, or an empty string when none holds. One vessel is enough. RailsOf tests
// thrust before guidance and guidance before rest, so a vessel burning under ascent guidance
// "thrusts", while one landed with guidance set is "under guidance".
std::string Mission::WarpHeld() const {
    if (input_.Holding()) return "a key is held";
    for (const auto& v : vessels_) {
        switch (RailsOf(v->body, *v->object)) {
            case Rails::Coasts:
            case Rails::Rests: continue;
            case Rails::Thrusts: return v->Name() + " thrusts";
            case Rails::Guided: return v->Name() + " is under guidance";
            case Rails::InAir: return v->Name() + " is in the air";
        }
    }
    return {};
}

bool Mission::StepModules(std::string& error) {
    // Qualified, because the member's own name hides the free function here.
    kelvane::StepModules(modules_, world_, current_, world_.simt);
    // Looked at before the bounds, so a pending error is the one reported when both apply.
    if (!pendingError_.empty()) {
        error = pendingError_;
        return false;
    }
    // A state beyond what a scenario may hold (a module's, or physics overrun) would reach the files.
    return bodies_.WithinBounds(vessels_, world_, world_.simt, error);
}

}  // namespace kelvane
