#include "kelvane/run/observe/Observer.h"

#include "kelvane/physics/Vector.h"
#include "kelvane/run/Guards.h"

#include <cmath>

namespace kelvane {

namespace {

// The module's lines into v.seen, the host's own left out; false when they
// and the animation count are as the host last saw them (nothing to compare
// then). The save goes over the last one in place: most repeat it line for line.
bool Snapshot(HostVessel& v, bool always = false) {
    Quiet quiet;
    KvScenario& block = v.seen;
    if (block.file.empty()) block.file = "(snapshot)";
    block.hostLines = false;
    block.Overwrite();
    v.driver->Save(v.instance, block);
    const bool changed = block.Overwritten();
    const int animations = v.object->animationCount;
    if (!always && animations == v.lastAnimations && !changed) return false;
    v.lastAnimations = animations;
    return true;
}

}  // namespace

void Observer::Start(const VesselList& vessels, VESSELHANDLE focus, double dt) {
    dt_ = dt;
    lastFocus_ = focus;
    plugins_.clear();
    for (const auto& v : vessels) {
        if (!v->plugin) continue;
        plugins_.push_back(v.get());
        Snapshot(*v, true);
        v->watch.Baseline(v->seen.out, v->object->animationCount);
        v->seenRevision = v->object->revision;
    }
    Sample(vessels, 0);
    nextSample_ = sampleInterval_;
    nextLook_ = 1;
}

// Once a simulated second the look reads every plug-in vessel whose module
// asked the host anything in its steps since it last read it; in between,
// those that something the host can see touched.
void Observer::Look(const VesselList& vessels, VESSELHANDLE focus, double t, bool eventsApplied) {
    const bool second = t >= nextLook_ - Slack(dt_);
    const bool sample = t >= nextSample_ - Slack(dt_);
    const bool news = eventsApplied || keysOffered_ || !created_.empty() ||
                      world_.changes != seenChanges_;
    if (!second && !sample && !news && focus == lastFocus_) return;  // most frames
    if (second) nextLook_ += 1;
    if (focus != lastFocus_) {
        const HostVessel* was = HostOf(lastFocus_);
        lastFocus_ = focus;
        if (const HostVessel* f = HostOf(focus))
            timeline_.Add(t, f->Name(), "takes the focus" + (was ? " from " + was->Name() : std::string()));
    }
    if (second || news) LookAtVessels(vessels, t, eventsApplied, second);
    // A vessel created without a staging mark of its creator marks the plot itself.
    if (timeline_.Marks().size() == marksBefore_)
        for (HostVessel* c : created_) timeline_.Mark(t, c->Name() + " created");
    created_.clear();
    if (sample) {
        Sample(vessels, t);
        nextSample_ += sampleInterval_;
    }
}

void Observer::CatchUp(double t) {
    if (t >= nextLook_ - Slack(dt_)) nextLook_ = std::floor(t + Slack(dt_)) + 1;
    if (t >= nextSample_ - Slack(dt_)) nextSample_ = t + sampleInterval_;
}

// Without a vessel created or a make-up changed since the last look (the
// world counts every change), a host body has nothing to show: the plug-in
// vessels alone are looked at then.
void Observer::LookAtVessels(const VesselList& vessels, double t, bool everyone, bool second) {
    const bool all = !created_.empty() || world_.changes != seenChanges_;
    seenChanges_ = world_.changes;
    keysOffered_ = false;
    if (all)
        for (const auto& v : vessels) LookAt(*v, t, everyone, second);
    else
        for (HostVessel* v : plugins_) LookAt(*v, t, everyone, second);
}

// A module's lines say what its own state is, which its callbacks alone
// change; a module that asked the host nothing in its steps since its lines
// were last read acted on nothing but the clock, and keeps them: the
// once-a-second look passes it over.
void Observer::LookAt(HostVessel& v, double t, bool everyone, bool second) {
    const bool created = v.fresh;
    v.fresh = false;
    if (v.plugin) {
        const bool look = everyone || v.touched || v.object->revision != v.seenRevision || (second && v.askedHost);
        if (created) {
            Snapshot(v, true);
            v.watch.Baseline(v.seen.out, v.object->animationCount);
            v.askedHost = false;
        } else if (look) {
            if (Snapshot(v)) v.watch.Compare(v.seen.out, v.object->animationCount, t, v.Name(), timeline_);
            v.askedHost = false;
        }
    } else if (!created && v.object->revision != v.seenRevision) {
        std::string text = "state set";
        if (const HostVessel* c = HostOf(v.creator)) {
            KvObject &a = *v.object, &b = *c->object;
            text = "placed " + Fixed(Length(a.Pos() - b.Pos()), 1) + " m from " + c->Name() + ", moving off at " +
                   Fixed(Length(a.Vel() - b.Vel()), 2) + " m/s";
        }
        timeline_.Add(t, v.Name(), text);
    }
    v.seenRevision = v.object->revision;
    v.touched = false;
}

}  // namespace kelvane
