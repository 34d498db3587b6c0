#include "kelvane/run/Mission.h"

#include "kelvane/physics/BodyClasses.h"
#include "kelvane/physics/Physics.h"
#include "kelvane/physics/Planet.h"
#include "kelvane/physics/Vector.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace kelvane {

namespace {

// The host's own calls (reading a vessel's lines, its host lines) are not a module's.
class Quiet {
public:
    Quiet() : rec_(standin::World::Get().recorder), was_(rec_.Suppressed()) { rec_.Suppress(true); }
    ~Quiet() { rec_.Suppress(was_); }
    Quiet(const Quiet&) = delete;
    Quiet& operator=(const Quiet&) = delete;

private:
    standin::CallRecorder& rec_;
    bool was_;
};

std::string Fixed(double v, int decimals) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
    return buf;
}

// Half a billionth of a step: a time computed as k * dt that rounding put a
// hair below the event's time still counts as reaching it.
double Slack(double dt) { return 1e-9 * dt; }

}  // namespace

Mission::Mission(std::vector<std::string> moduleFolders, std::ostream* timeline)
    : world_(standin::World::Get()), plugins_(std::move(moduleFolders)), timeline_(timeline) {}

// Without Close the run did not end well: the trace's temporary file goes.
Mission::~Mission() {
    ExitInstances();
    world_.recorder.SetSink({});
    trace_.reset();
    world_.Reset();
}

void Mission::ExitInstances() {
    for (auto& v : vessels_) {
        if (!v->instance) continue;
        current_ = v.get();
        v->plugin->exit(v->instance);
        v->instance = nullptr;
    }
    current_ = nullptr;
}

std::string Mission::Where(int line) const { return script_.path + ":" + std::to_string(line); }

HostVessel* Mission::HostOf(VESSELHANDLE h) const {
    KvObject* o = world_.Find(h);
    return o ? static_cast<HostVessel*>(o->hostData) : nullptr;
}

HostVessel* Mission::FindVessel(const std::string& name) const {
    return HostOf(world_.FindByName(name.c_str()));
}

bool Mission::StartTrace(const std::string& path, std::string& error) {
    auto trace = std::make_unique<TraceWriter>();
    if (!trace->Open(path, error)) return false;
    trace_ = std::move(trace);
    world_.recorder.SetSink([t = trace_.get()](const standin::Call& c) { t->Write(c); });
    return true;
}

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
        v.body.plugin = true;
        HostVessel* was = current_;
        current_ = &v;
        v.instance = v.plugin->init(h, world_.flightModel);
        if (v.instance) {
            KvScenario classConfig;
            classConfig.file = v.plugin->path;
            v.plugin->setClassCaps(v.instance, classConfig.Handle());
        }
        current_ = was;
        if (!v.instance) error = "the plug-in of class '" + o.className + "' made no instance for '" + o.name + "'";
    } else {
        const BodyClass& c = FindBodyClass(o.className);
        o.emptyMass = c.emptyMass;
        o.maxFuelMass = c.propellant;
        o.fuelMass = c.propellant * std::clamp(o.status.propellant, 0.0, 1.0);
        o.size = c.size;
        std::copy(std::begin(c.cw), std::end(c.cw), o.cw);
        o.crossSections = c.crossSections;
        v.body.restHeight = c.restHeight;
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
    VESSELSTATUS status = o.status;
    world_.loading = &scn;
    world_.recorder.SetTime(std::nullopt);
    if (v.plugin) {
        current_ = &v;
        v.plugin->loadState(v.instance, scn.Handle(), &status);
        current_ = nullptr;
    } else {
        Quiet quiet;
        VESSEL host(h, world_.flightModel);
        for (const KvScenario::Line& line : block.lines) {
            scn.current = line.text;
            scn.currentNumber = line.number;
            host.ParseScenarioLine(scn.current.data(), &status);
            if (!scn.error.empty()) break;
        }
    }
    world_.loading = nullptr;
    if (!pendingError_.empty()) {
        error = pendingError_;
        return false;
    }
    if (!scn.error.empty()) {
        error = scn.error;
        return false;
    }
    // What the block said of the host's own lines, now that the module's
    // set-up has given the vessel its propellant capacity.
    if (scn.seen & standin::LINE_STATUS) o.status.flags = (o.status.flags & ~1u) | (status.flags & 1u);
    if (scn.seen & standin::LINE_POS) o.status.pos = status.pos;
    if (scn.seen & standin::LINE_VEL) o.status.vel = status.vel;
    if (scn.seen & standin::LINE_ORIENT) o.status.orient = status.orient;
    if (scn.seen & standin::LINE_ANGVEL) o.status.angvel = status.angvel;
    if (scn.seen & standin::LINE_PROPELLANT) {
        const double level = std::clamp(status.propellant, 0.0, 1.0);
        o.status.propellant = level;
        if (o.maxFuelMass > 0) o.fuelMass = level * o.maxFuelMass;
    }
    if (scn.seen & standin::LINE_THROTTLE) {
        o.engineLevel[ENGINE_MAIN] = std::clamp(status.main_level, 0.0, 1.0);
        o.status.main_level = o.engineLevel[ENGINE_MAIN];
    }
    v.seenRevision = o.revision;
    timeline_.Add(0, o.name,
                  "loaded, class " + o.className + (v.plugin ? " (plug-in lib" + o.className + ".so)" : " (host body)"));
    return true;
}

bool Mission::Load(const ScenarioFile& file, std::optional<double> step, std::string& error) {
    world_.Reset();
    if (trace_) world_.recorder.SetSink([t = trace_.get()](const standin::Call& c) { t->Write(c); });
    settings_ = file.settings;
    dt_ = step ? *step : settings_.step;
    if (!(dt_ > 0) || !std::isfinite(dt_)) {
        error = "the step length must be above 0 s";
        return false;
    }
    frame_ = 0;
    world_.simt = 0;
    world_.simdt = dt_;
    world_.flightModel = settings_.flightModel;
    world_.onCreate = [this](VESSELHANDLE h) { OnCreate(h); };
    world_.onDelayedKey = [this](int key, bool accepted) {
        if (accepted) keysTaken_.push_back(key);
    };
    for (const VesselBlock& block : file.vessels)
        if (!LoadVessel(file, block, error)) return false;

    HostVessel* focus = settings_.focus.empty() ? nullptr : FindVessel(settings_.focus);
    for (std::size_t i = 0; !focus && i < vessels_.size(); ++i)
        if (vessels_[i]->plugin) focus = vessels_[i].get();
    if (!focus) focus = vessels_.front().get();
    world_.focus = focus->object;
    lastFocus_ = world_.focus;
    timeline_.Add(0, focus->Name(), "has the focus");
    world_.recorder.SetTime(0.0);
    if (settings_.visual && focus->plugin) ShowVisual(*focus);
    for (auto& v : vessels_) {
        if (!v->plugin) continue;
        Snapshot(*v);
        v->watch.Baseline(lines_, v->object->animationCount);
        v->seenRevision = v->object->revision;
    }
    Sample();
    nextSample_ = sampleInterval_;
    nextLook_ = 1;
    return true;
}

void Mission::OnCreate(VESSELHANDLE h) {
    std::string problem;
    HostVessel& v = Attach(h, problem);
    if (!problem.empty() && pendingError_.empty()) pendingError_ = "creating '" + v.Name() + "': " + problem;
    v.creator = current_ ? current_->object : nullptr;
    if (current_) current_->touched = true;
    createdThisFrame_.push_back(&v);
    std::string text = "created";
    if (current_) text += " by " + current_->Name();
    text += ", class " + v.object->className + (v.plugin ? " (plug-in)" : " (host body)");
    timeline_.Add(world_.simt, v.Name(), text);
}

void Mission::ShowVisual(HostVessel& v) {
    if (!v.plugin || v.object->visual) return;
    VISUALHANDLE vis = world_.CreateVisual(v.object);
    v.visualMeshRevision = v.object->meshRevision;
    HostVessel* was = current_;
    current_ = &v;
    v.plugin->visualCreated(v.instance, vis, 1);
    current_ = was;
}

void Mission::DropVisual(HostVessel& v) {
    VISUALHANDLE vis = v.object->visual;
    if (!v.plugin || !vis) return;
    HostVessel* was = current_;
    current_ = &v;
    v.plugin->visualDestroyed(v.instance, vis, 0);
    current_ = was;
    world_.DestroyVisual(vis);
}

void Mission::OfferKeys(const KeyChord* chord, const std::string& text, bool held) {
    HostVessel* f = HostOf(world_.focus);
    const double t = world_.simt;
    if (!f || !f->plugin) {
        if (!held) timeline_.Add(t, f ? f->Name() : "host", "key " + text + " not offered: no plug-in takes keys");
        return;
    }
    std::memset(keyState_, 0, sizeof keyState_);
    for (int k : chord->keys) keyState_[k & 0xFF] = static_cast<char>(0x80);
    keysTaken_.clear();
    current_ = f;
    const int consumed = f->plugin->consumeKey(f->instance, keyState_);
    current_ = nullptr;
    if (!keysTaken_.empty()) {
        f->touched = true;
        timeline_.Add(t, f->Name(), "key " + text + " taken" + (held ? " (held)" : ""));
    } else if (!held) {
        f->touched = true;
        timeline_.Add(t, f->Name(),
                      "key " + text + (consumed ? " consumed, refused by the delayed-key rule" : " not taken"));
    }
}

bool Mission::ApplyEvent(const Event& e, std::string& error) {
    const double t = world_.simt;
    HostVessel* f = HostOf(world_.focus);
    switch (e.kind) {
        case EventKind::Throttle:
            f->object->engineLevel[ENGINE_MAIN] = e.level;
            f->object->status.main_level = e.level;
            timeline_.Add(t, f->Name(), "throttle " + standin::FormatDouble(e.level));
            break;
        case EventKind::Key:
            for (int c : e.chord.commands) world_.PressKey(c);
            OfferKeys(&e.chord, e.chord.text, false);
            break;
        case EventKind::Hold:
            for (int c : e.chord.commands) world_.PressKey(c);
            OfferKeys(&e.chord, e.chord.text, false);
            holds_.push_back({e.chord, t + e.duration, frame_});
            break;
        case EventKind::Focus: {
            HostVessel* v = FindVessel(e.name);
            if (!v) {
                error = Where(e.line) + ": no vessel named '" + e.name + "' at " + Fixed(t, 3) + " s";
                return false;
            }
            world_.focus = v->object;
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
        case EventKind::Save: {
            // A save holds the world as the last step left it, at that step's time.
            const double now = world_.simt;
            world_.simt = static_cast<double>(frame_ - 1) * dt_;
            world_.recorder.SetTime(world_.simt);
            const std::string text = SaveText(e.name);
            world_.simt = now;
            world_.recorder.SetTime(now);
            std::string problem;
            if (!WriteFileAtomically(e.name, text, problem)) {
                error = Where(e.line) + ": " + problem;
                return false;
            }
            timeline_.Add(t, "host", "scenario saved to " + e.name);
            break;
        }
    }
    return true;
}

bool Mission::Frame(std::string& error) {
    ++frame_;
    const double t = static_cast<double>(frame_) * dt_;
    world_.simt = t;
    world_.simdt = dt_;
    world_.recorder.SetTime(t);
    const std::size_t marksBefore = timeline_.Marks().size();

    bool applied = false;
    while (nextEvent_ < script_.events.size() && script_.events[nextEvent_].time <= t + Slack(dt_)) {
        if (!ApplyEvent(script_.events[nextEvent_++], error)) return false;
        applied = true;
    }
    if (!holds_.empty()) {
        std::erase_if(holds_, [&](const Hold& h) { return h.until <= t + Slack(dt_); });
        heldChord_.keys.clear();
        heldChord_.commands.clear();
        heldChord_.text.clear();
        for (const Hold& h : holds_) {
            if (h.since == frame_) continue;  // its first offer was the event's own
            for (int k : h.chord.keys)
                if (std::find(heldChord_.keys.begin(), heldChord_.keys.end(), k) == heldChord_.keys.end())
                    heldChord_.keys.push_back(k);
            if (!heldChord_.text.empty()) heldChord_.text += ' ';
            heldChord_.text += h.chord.text;
        }
        if (!heldChord_.keys.empty()) OfferKeys(&heldChord_, heldChord_.text, true);
    }

    const std::size_t count = vessels_.size();
    for (std::size_t i = 0; i < count; ++i) {
        HostVessel& v = *vessels_[i];
        StepBody(v.body, *v.object, dt_);
        if (v.body.contact == Contact::LiftedOff) timeline_.Add(t, v.Name(), "lifts off");
        if (v.body.contact == Contact::Landed)
            timeline_.Add(t, v.Name(), "lands at " + Fixed(v.body.contactSpeed, 1) + " m/s");
    }
    for (std::size_t i = 0; i < count; ++i) {
        HostVessel& v = *vessels_[i];
        if (!v.plugin) continue;
        current_ = &v;
        v.plugin->timestep(v.instance, t);
    }
    current_ = nullptr;
    if (!pendingError_.empty()) {
        error = pendingError_;
        return false;
    }
    for (std::size_t i = 0; i < vessels_.size(); ++i) {
        HostVessel& v = *vessels_[i];
        if (v.plugin && v.object->visual && v.object->meshRevision != v.visualMeshRevision) {
            DropVisual(v);
            ShowVisual(v);
            std::string meshes;
            for (const KvObject::Mesh& m : v.object->meshes) meshes += (meshes.empty() ? "" : ", ") + m.name;
            timeline_.Add(t, v.Name(), "visual rebuilt for its meshes: " + (meshes.empty() ? "none" : meshes));
        }
    }
    for (std::size_t i = 0; i < vessels_.size(); ++i) {
        HostVessel& v = *vessels_[i];
        if (!v.plugin || v.object->animationCount <= 0) continue;
        current_ = &v;
        v.plugin->animate(v.instance, t);
    }
    current_ = nullptr;
    Observe(applied);
    // A vessel created without a staging mark of its creator marks the plot itself.
    if (timeline_.Marks().size() == marksBefore)
        for (HostVessel* c : createdThisFrame_) timeline_.Mark(t, c->Name());
    createdThisFrame_.clear();
    if (t >= nextSample_ - Slack(dt_)) {
        Sample();
        nextSample_ += sampleInterval_;
    }
    return true;
}

void Mission::Observe(bool eventsApplied) {
    const double t = Time();
    const bool look = t >= nextLook_ - Slack(dt_);
    if (look) nextLook_ += 1;
    if (world_.focus != lastFocus_) {
        const HostVessel* was = HostOf(lastFocus_);
        lastFocus_ = world_.focus;
        if (const HostVessel* f = HostOf(world_.focus))
            timeline_.Add(t, f->Name(), "takes the focus" + (was ? " from " + was->Name() : std::string()));
    }
    for (std::size_t i = 0; i < vessels_.size(); ++i) {
        HostVessel& v = *vessels_[i];
        const bool created = std::find(createdThisFrame_.begin(), createdThisFrame_.end(), &v) != createdThisFrame_.end();
        if (v.plugin) {
            if (created) {
                Snapshot(v);
                v.watch.Baseline(lines_, v.object->animationCount);
            } else if (eventsApplied || look || v.touched || v.object->revision != v.seenRevision) {
                Snapshot(v);
                v.watch.Compare(lines_, v.object->animationCount, t, v.Name(), timeline_);
            }
        } else if (!created && v.object->revision != v.seenRevision) {
            std::string text = "state set";
            if (const HostVessel* c = HostOf(v.creator)) {
                const VESSELSTATUS& a = v.object->status;
                const VESSELSTATUS& b = c->object->status;
                text = "placed " + Fixed(Length(a.pos - b.pos), 1) + " m from " + c->Name() + ", moving off at " +
                       Fixed(Length(a.vel - b.vel), 2) + " m/s";
            }
            timeline_.Add(t, v.Name(), text);
        }
        v.seenRevision = v.object->revision;
        v.touched = false;
    }
}

void Mission::Snapshot(HostVessel& v) {
    Quiet quiet;
    scratch_.out.clear();
    scratch_.file = "(snapshot)";
    v.plugin->saveState(v.instance, scratch_.Handle());
    lines_.Read(scratch_.out);
}

void Mission::Sample() {
    if (!keepSamples_) return;
    const double t = Time();
    for (const auto& v : vessels_) {
        const KvObject& o = *v->object;
        samples_.push_back({t, o.name, Length(o.status.pos) - PLANET_RADIUS, Length(o.status.vel), o.Mass(),
                            v->body.thrust, o.fuelMass, v->plugin ? v->watch.Config() : -1});
    }
}

std::string Mission::SaveText(const std::string& path) {
    std::vector<SavedVessel> saved;
    for (const auto& v : vessels_) {
        KvScenario scn;
        scn.file = path;
        if (v->plugin) {
            current_ = v.get();
            v->plugin->saveState(v->instance, scn.Handle());
            current_ = nullptr;
        } else {
            Quiet quiet;
            VESSEL host(v->object, world_.flightModel);
            host.SaveDefaultState(scn.Handle());
        }
        saved.push_back({v->Name(), v->object->className, std::move(scn.out)});
    }
    ScenarioSettings s = settings_;
    s.step = dt_;
    s.flightModel = world_.flightModel;
    const HostVessel* f = HostOf(world_.focus);
    s.focus = f ? f->Name() : std::string();
    return ScenarioText(s, saved);
}

bool Mission::RunUntil(double until, ProgressBar* progress, std::string& error) {
    const auto frames = static_cast<long long>(std::floor(until / dt_ + 1e-9));
    while (frame_ < frames) {
        if (!Frame(error)) return false;
        if (progress && (frame_ & 63) == 0) progress->Update(Time());
    }
    if (progress) progress->Update(Time());
    return true;
}

bool Mission::Finish(const std::string& savePath, const std::string& telemetryPath, const std::string& plotPath,
                     std::string& error) {
    if (!savePath.empty() && !WriteFileAtomically(savePath, SaveText(savePath), error)) return false;
    if (!telemetryPath.empty() && !WriteTelemetryCsv(telemetryPath, samples_, error)) return false;
    if (!plotPath.empty() && !WritePlot(plotPath, samples_, timeline_.Marks(), error)) return false;
    return true;
}

bool Mission::Close(std::string& error) {
    ExitInstances();
    if (!trace_) return true;
    world_.recorder.SetSink({});
    const bool ok = trace_->Commit(error);
    traceLines_ = trace_->Lines();
    trace_.reset();
    return ok;
}

std::string Mission::Summary() const {
    std::string s = "kelvane: " + Fixed(Time(), 3) + " s flown in " + std::to_string(frame_) + " steps of " +
                    standin::FormatDouble(dt_) + " s, " + std::to_string(vessels_.size()) + " vessels";
    if (!vessels_.empty()) {
        const KvObject& o = *vessels_.front()->object;
        s += "; " + o.name + " at " + Fixed((Length(o.status.pos) - PLANET_RADIUS) / 1000, 1) + " km, " +
             Fixed(Length(o.status.vel), 1) + " m/s";
    }
    s += "; " + std::to_string(timeline_.Lines()) + " timeline lines";
    if (traceLines_ > 0) s += ", " + std::to_string(traceLines_) + " calls traced";
    return s;
}

}  // namespace kelvane
