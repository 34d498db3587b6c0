// The mission: loading the world, the vessels it holds, the frame as its
// six steps, saving and closing.
#include "kelvane/run/Mission.h"

#include "kelvane/physics/Orbit.h"
#include "kelvane/physics/Planet.h"
#include "kelvane/physics/Vector.h"
#include "kelvane/run/Guards.h"
#include "kelvane/run/bodies/BodyClasses.h"
#include "kelvane/run/bodies/HostBodies.h"
#include "standin/Echo.h"
#include "standin/NumberText.h"

#include <algorithm>
#include <cmath>

namespace kelvane {

// Turns a parsed scenario into a running world and carries it frame by frame to a save, a summary
// and a close. Load gives each scenario vessel a host record through Attach, then feeds its lines
// to the plug-in's driver or to the host body reader; vessels that modules create later come in
// through OnCreate and the same Attach. Frame then passes those records through input, physics,
// module steps and the observer. Two members tie the callbacks together: current_ names the vessel
// whose callback runs, and pendingError_ holds a failure raised inside a callback until a caller
// can return it. Load comes before any frame, and Close before Summary if traced calls are to be
// counted.
Mission::Mission(std::vector<std::string> moduleFolders, std::ostream* timeline)
    : world_(standin::World::Get()), plugins_(std::move(moduleFolders)), timeline_(timeline) {}

// Without Close the run did not end well: the trace's temporary file goes.
Mission::~Mission() {
    // The modules exit while the world and the trace still stand, since their exit callbacks may
    // call the host. The sink holds a bare pointer to the trace writer, so it is cleared before
    // trace_ goes.
    ExitInstances();
    world_.recorder.SetSink({});
    trace_.reset();
    world_.Reset();
}

// Each instance pointer is nulled once its exit has run, so the destructor's call after Close
// finds nothing left to do. Host bodies have no instance and are passed over.
void Mission::ExitInstances() {
    for (auto& v : vessels_) {
        if (!v->instance) continue;
        CurrentVessel running(current_, v.get());
        v->driver->Exit(v->instance, v->object->visual);
        v->instance = nullptr;
    }
}

// Finds the driver by the plug-in's address and makes one at the first use, so vessels of one
// plug-in share it. The drivers sit behind unique_ptr, so the pointers kept in HostVessel stay
// valid when the list grows.
const standin::Driver* Mission::DriverOf(const Plugin& plugin) {
    // The class configuration is named for the plug-in's file.
    for (const auto& [p, d] : drivers_)
        if (p == &plugin) return d.get();
    drivers_.emplace_back(&plugin, std::make_unique<standin::Driver>(world_, plugin, plugin.path));
    return drivers_.back().second.get();
}

HostVessel* Mission::FindVessel(const std::string& name) const {
    return HostOf(world_.FindByName(name.c_str()));
}

// The writer is opened as a local first: when that fails, an earlier trace and its sink stay as
// they were.
bool Mission::StartTrace(const std::string& path, std::string& error) {
    auto trace = std::make_unique<TraceWriter>();
    if (!trace->Open(path, error)) return false;
    trace_ = std::move(trace);
    world_.recorder.SetSink([t = trace_.get()](const standin::Call& c) { t->Write(c); });
    return true;
}

void Mission::StartTrace(AtomicOutput& file, std::uint64_t limit) {
    trace_ = std::make_unique<TraceWriter>();
    trace_->Into(file);
    // The callback cannot stop the run itself, so it leaves its reason in pendingError_. The first
    // error is kept, as later ones may only follow from it.
    trace_->Limit(limit, [this](const std::string& why) {
        if (pendingError_.empty()) pendingError_ = why;
    });
    world_.recorder.SetSink([t = trace_.get()](const standin::Call& c) { t->Write(c); });
}

// Links the world's object and a new host record both ways, then finds what drives it. The handle
// must name an object of the world. A failure is told through `error` alone: the reference is
// valid even then, because the record is already in vessels_, so callers must test the text. The
// record lives on the heap, so the reference also survives a nested Attach that grows the list.
HostVessel& Mission::Attach(VESSELHANDLE h, std::string& error) {
    auto owned = std::make_unique<HostVessel>();
    HostVessel& v = *owned;
    v.object = world_.Find(h);
    v.object->hostData = &v;
    v.body.handle = h;
    v.seenRevision = v.object->revision;
    vessels_.push_back(std::move(owned));
    if (!plugins_.Find(v.object->className, v.plugin, error)) return v;
    KvObject& o = *v.object;
    if (v.plugin) {
        // Listed before Create runs, so that a vessel created inside that call lands after this
        // one and modules_ keeps creation order.
        modules_.push_back(&v);
        v.body.plugin = true;
        v.driver = DriverOf(*v.plugin);
        CurrentVessel running(current_, &v);
        v.instance = v.driver->Create(h);
        if (!v.instance) error = "the plug-in of class '" + o.className + "' made no instance for '" + o.name + "'";
    } else {
        SetUpHostBody(o, v.body);
    }
    return v;
}

bool Mission::LoadVessel(const ScenarioFile& file, const VesselBlock& block, std::string& error) {
    const VESSELHANDLE h = world_.AddVessel(block.name, block.className);
    std::string problem;
    HostVessel& v = Attach(h, problem);
    if (!problem.empty()) {
        error = file.path + ":" + std::to_string(block.line) + ": " + problem;
        return false;
    }
    KvObject& o = *v.object;
    KvScenario scn;
    scn.file = file.path;
    scn.in = block.lines;
    // The host lines apply after the module's load, so that the propellant
    // level counts against the capacity the module's set-up gave.
    if (v.plugin) {
        CurrentVessel running(current_, &v);
        v.driver->Load(v.instance, h, scn);
    } else {
        ReadHostBodyLines(world_, h, scn);
    }
    // A vessel the module created during its load reports its failure here, since OnCreate has no
    // way to return one. It takes precedence over an error in the scenario lines.
    if (!pendingError_.empty()) {
        error = pendingError_;
        return false;
    }
    if (!scn.error.empty()) {
        error = scn.error;
        return false;
    }
    // Read again because Create and Load may have changed the object since Attach took its
    // revision.
    v.seenRevision = o.revision;
    WarnOfClass(v, file.path + ":" + std::to_string(block.line) + ": ", "");
    timeline_.Add(0, o.name,
                  "loaded, class " + o.className + (v.plugin ? " (plug-in lib" + o.className + ".so)" : " (host body)"));
    return true;
}

bool Mission::Load(const ScenarioFile& file, std::optional<double> step, std::string& error) {
    world_.Reset();
    // Set again after the reset, so that a trace started before the load also gets the calls
    // modules make while loading.
    if (trace_) world_.recorder.SetSink([t = trace_.get()](const standin::Call& c) { t->Write(c); });
    settings_ = file.settings;
    dt_ = step ? *step : settings_.step;
    // Written as !(dt_ > 0) so that NaN is refused along with zero and negative steps; isfinite
    // refuses infinity.
    if (!(dt_ > 0) || !std::isfinite(dt_)) {
        error = "the step length must be above 0 s";
        return false;
    }
    frame_ = 0;
    bodies_ = BodySteps{};
    modulesSeen_ = ModulesSeen{};
    world_.simt = 0;
    world_.simdt = dt_;  // a frame of several steps has theirs
    world_.flightModel = settings_.flightModel;
    world_.posesKept = false;  // the headless host draws no visual
    // Hooked up before the first vessel loads, because a module may create vessels from its own
    // load callback.
    world_.onCreate = [this](VESSELHANDLE h) { OnCreate(h); };
    world_.onCreateRefused = [this](const std::string& name, const std::string& className) {
        timeline_.Add(world_.simt, name,
                      "not created" + (current_ ? " by " + current_->Name() : std::string()) + ", class " + className +
                          ": the name is taken");
    };
    world_.onDelayedKey = [this](int key, bool accepted) {
        if (accepted) input_.Taken(key);
    };
    for (const VesselBlock& block : file.vessels)
        if (!LoadVessel(file, block, error)) return false;

    // The focus falls back in order: the vessel named in the settings, the first one with a
    // plug-in, then the first of all. A name that matches nothing falls through without an error,
    // and the last choice needs at least one vessel.
    HostVessel* focus = settings_.focus.empty() ? nullptr : FindVessel(settings_.focus);
    for (std::size_t i = 0; !focus && i < vessels_.size(); ++i)
        if (vessels_[i]->plugin) focus = vessels_[i].get();
    if (!focus) focus = vessels_.front().get();
    world_.focus = focus->object;
    timeline_.Add(0, focus->Name(), "has the focus");
    world_.recorder.SetTime(0.0);
    if (settings_.visual && focus->plugin) ShowVisual(*focus, current_);
    observer_.Start(vessels_, world_.focus, dt_);
    input_.ResolveFocus(world_);  // a script set before this load names vessels of this world
    return true;
}

void Mission::OnCreate(VESSELHANDLE h) {
    std::string problem;
    HostVessel& v = Attach(h, problem);
    if (!problem.empty() && pendingError_.empty()) pendingError_ = "creating '" + v.Name() + "': " + problem;
    // The guard inside Attach has ended by now, so current_ is again the vessel whose callback
    // asked for this one, or null when none was running.
    v.creator = current_ ? current_->object : nullptr;
    if (current_) current_->touched = true;
    observer_.Created(v);
    v.fresh = true;
    WarnOfClass(v, "", current_ ? " created by " + standin::Echo(current_->Name()) : std::string(" created"));
    std::string text = "created";
    if (current_) text += " by " + current_->Name();
    text += ", class " + v.object->className + (v.plugin ? " (plug-in)" : " (host body)");
    timeline_.Add(world_.simt, v.Name(), text);
    // A separation: the orbit the new body starts on.
    if (current_ && !(v.object->status.flags & 1u))
        timeline_.Add(world_.simt, v.Name(), OrbitText(OrbitOf(v.object->Pos(), v.object->Vel())));
}

// An entry with an empty name means the host knows no such class; its emptyMass is the mass the
// warning quotes. `where` goes in front and `how` behind the vessel's name, so loading can give
// file and line while OnCreate gives the creator.
void Mission::WarnOfClass(const HostVessel& v, const std::string& where, const std::string& how) {
    if (!warnings_ || v.plugin || !FindBodyClass(v.object->className).name.empty()) return;
    Warn(warnings_, where + "class '" + standin::Echo(v.object->className) +
                        "' has no plug-in and is no body class of the host: '" + standin::Echo(v.Name()) + "'" + how +
                        " flies as a " + standin::FormatDouble(FindBodyClass(v.object->className).emptyMass) + " kg host body");
}

void Warn(std::ostream* warnings, const std::string& text) {
    if (warnings) *warnings << "kelvane: warning: " << standin::EchoMessage(text) << '\n';
}

// One frame, step by step in the documented order.
bool Mission::Frame(std::string& error) {
    if (!TakeInput(error)) return false;                                       // 1
    // Takes world_.simdt rather than dt_, so that a frame of several steps moves the bodies
    // through all of them at once.
    bodies_.Move(vessels_, world_, world_.simdt, world_.simt, timeline_);        // 2
    if (!StepModules(error)) return false;                                     // 3
    RebuildVisuals(modules_, world_, current_, world_.simt, timeline_, modulesSeen_);  // 4
    Animate(modules_, world_, current_, world_.simt, modulesSeen_);                    // 5
    observer_.Look(vessels_, world_.focus, world_.simt, eventsApplied_);       // 6
    return true;
}

// The frame's clock moves on by all the steps, and its step length is theirs.
bool Mission::Frame(std::string& error, long long steps) {
    if (steps == 1) return Frame(error);
    // All steps but the last are counted here; the plain Frame counts that one. With frame_ at
    // 100, dt_ 0.01 and 10 steps, frame_ goes to 109 and then 110, with simdt at 0.1. `steps` must
    // be at least 1.
    frame_ += steps - 1;
    ++coastFrames_;
    coastSteps_ += steps;
    world_.simdt = static_cast<double>(steps) * dt_;
    const bool ok = Frame(error);
    // Restored before the result is returned, so a failed frame does not leave the long step
    // behind.
    world_.simdt = dt_;
    observer_.CatchUp(Time());
    return ok;
}

std::string Mission::SaveText(const std::string& path) {
    std::vector<SavedVessel> saved;
    for (const auto& v : vessels_) {
        KvScenario scn;
        scn.file = path;
        if (v->plugin) {
            CurrentVessel running(current_, v.get());
            v->driver->Save(v->instance, scn);
        } else {
            // Saving a host body goes through the same VESSEL calls a module would make; they must
            // not show up in the trace.
            Quiet quiet;
            VESSEL host(v->object, world_.flightModel);
            host.SaveDefaultState(scn.Handle());
        }
        saved.push_back({v->Name(), v->object->className, std::move(scn.out)});
    }
    ScenarioSettings s = settings_;
    // The step in use may be the override given to Load, and the focus may have moved since, so
    // both are saved as they stand now.
    s.step = dt_;
    s.flightModel = world_.flightModel;
    const HostVessel* f = HostOf(world_.focus);
    s.focus = f ? f->Name() : std::string();
    return ScenarioText(s, saved);
}

bool Mission::RunUntil(double until, ProgressBar* progress, std::string& error) {
    // The small addition makes up for rounding: 0.3 / 0.1 comes out just below 3 and would lose a
    // frame. A part of a step is dropped, so 0.35 s at 0.1 s also ends after 3. Frames count from
    // the load, so an `until` already reached runs none.
    const auto frames = static_cast<long long>(std::floor(until / dt_ + 1e-9));
    while (frame_ < frames) {
        if (!Frame(error)) return false;
        // Updates every 64 steps; the call after the loop shows the true end, as a run of 1000
        // steps last updates here at 960.
        if (progress && (frame_ & 63) == 0) progress->Update(Time());
    }
    if (progress) progress->Update(Time());
    return true;
}

bool Mission::Close(std::string& error) {
    // Comes before the commit, so that calls made while the modules exit are still in the trace.
    ExitInstances();
    if (!trace_) return true;
    world_.recorder.SetSink({});
    const bool ok = trace_->Commit(error);
    // Kept for Summary, because the writer is gone after the next line.
    traceLines_ = trace_->Lines();
    trace_.reset();
    return ok;
}

std::string Mission::Summary() const {
    std::string s = "kelvane: " + Fixed(Time(), 3) + " s flown in " + Count(frame_, "step", "steps") + " of " +
                    standin::FormatDouble(dt_) + " s" +
                    (coastFrames_ ? " (" + std::to_string(coastSteps_) + " of them in " +
                                        Count(coastFrames_, "frame", "frames") + " while every body coasted)"
                                  : std::string()) +
                    ", " + Count(static_cast<long long>(vessels_.size()), "vessel", "vessels");
    // The focus vessel, then every plug-in vessel besides it (the first few of many).
    constexpr std::size_t kNamed = 4;
    // The focus vessel counts toward the four: with six other plug-in vessels, three are named and
    // three go into `more`.
    std::vector<const HostVessel*> named;
    if (const HostVessel* f = HostOf(world_.focus)) named.push_back(f);
    std::size_t more = 0;
    for (const auto& v : vessels_) {
        if (!v->plugin || v.get() == HostOf(world_.focus)) continue;
        if (named.size() < kNamed) named.push_back(v.get());
        else ++more;
    }
    for (const HostVessel* v : named) {
        KvObject& o = *v->object;
        const bool focus = v == HostOf(world_.focus);
        s += "; " + standin::Echo(o.name) + (focus && named.size() > 1 ? " (focus)" : "") + " at " +
             Fixed((Length(o.Pos()) - PLANET_RADIUS) / 1000, 1) + " km, " + Fixed(Length(o.Vel()), 1) + " m/s";
        // Flag bit 1 marks a vessel on the ground, as in ReportOrbits, and such a vessel has no
        // orbit to tell.
        if (focus && !(o.status.flags & 1u)) s += ", " + OrbitText(OrbitOf(o.Pos(), o.Vel()));
    }
    if (more > 0) s += "; " + Count(static_cast<long long>(more), "more plug-in vessel", "more plug-in vessels");
    s += "; " + Count(timeline_.Lines(), "timeline line", "timeline lines");
    if (traceLines_ > 0) s += ", " + Count(traceLines_, "call traced", "calls traced");
    return s;
}

void Mission::ReportOrbits() {
    // A loop of its own, so that the closing lines of all watches come before the first orbit
    // line.
    for (const auto& v : vessels_)
        if (v->plugin) v->watch.RunEnds(Time(), v->Name(), timeline_);
    for (const auto& v : vessels_) {
        KvObject& o = *v->object;
        timeline_.Add(Time(), v->Name(), o.status.flags & 1u ? "on the ground" : OrbitText(OrbitOf(o.Pos(), o.Vel())));
    }
}

}  // namespace kelvane
