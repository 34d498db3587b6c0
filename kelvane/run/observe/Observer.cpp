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
    for (const auto& v : vessels) {
        if (!v->plugin) continue;
        Snapshot(*v, true);
        v->watch.Baseline(v->seen.out, v->object->animationCount);
        v->seenRevision = v->object->revision;
    }
    Sample(vessels, 0);
    nextSample_ = sampleInterval_;
    nextLook_ = 1;
}

// Once a simulated second the look reads every plug-in vessel; in between,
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
    if (second || news) LookAtVessels(vessels, t, eventsApplied || second);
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

void Observer::LookAtVessels(const VesselList& vessels, double t, bool everyone) {
    seenChanges_ = world_.changes;
    keysOffered_ = false;
    for (const auto& p : vessels) {
        HostVessel& v = *p;
        const bool created = v.fresh;
        v.fresh = false;
        if (v.plugin) {
            if (created) {
                Snapshot(v, true);
                v.watch.Baseline(v.seen.out, v.object->animationCount);
            } else if ((everyone || v.touched || v.object->revision != v.seenRevision) && Snapshot(v)) {
                v.watch.Compare(v.seen.out, v.object->animationCount, t, v.Name(), timeline_);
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
}

}  // namespace kelvane
