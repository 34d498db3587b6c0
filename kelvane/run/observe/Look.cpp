// Step 6 of a frame: the host looks. The focus moving, bodies a module placed,
// and the plug-in vessels' own state, read from their saved lines whenever
// something the host can see changed in the frame and once a simulated
// second; then the plot's marks and the telemetry sample.
#include "kelvane/run/Guards.h"

#include "kelvane/physics/Vector.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace kelvane {

namespace {

// A vessel created without a staging mark of its creator marks the plot itself.
[[gnu::noinline]] void MarkCreated(Timeline& timeline, std::vector<HostVessel*>& created, std::size_t marksBefore,
                                   double t) {
    if (timeline.Marks().size() == marksBefore)
        for (HostVessel* c : created) timeline.Mark(t, c->Name() + " created");
    created.clear();
}

}  // namespace

// Most frames have nothing to see and nothing to sample: they leave before
// the look's own work, on the frame number alone for the clock's part.
void Mission::Look() {
    if (frame_ < dueFrame_ && !eventsApplied_ && !keysTouched_ && world_.focus == lastFocus_ &&
        createdThisFrame_.empty() && world_.changes == seenChanges_)
        return;
    LookNow();
}

[[gnu::noinline]] void Mission::LookNow() {
    const double t = world_.simt;
    Observe();
    if (!createdThisFrame_.empty()) MarkCreated(timeline_, createdThisFrame_, marksBefore_, t);
    if (t >= nextSample_ - Slack(dt_)) {
        Sample();
        nextSample_ += sampleInterval_;
    }
    dueFrame_ = std::min(FirstFrameAt(nextLook_), FirstFrameAt(nextSample_));
}

// The first frame whose clock, k * dt, counts as reaching `when`: the same
// comparison as the look's and the sample's own, so that no frame before it
// would have looked. The clock grows with k, so the first is found from an
// estimate by a step or two either way.
long long Mission::FirstFrameAt(double when) const {
    const double from = when - Slack(dt_);
    const auto reaches = [&](long long k) { return static_cast<double>(k) * dt_ >= from; };
    const double estimate = std::ceil(from / dt_);
    if (!(estimate < 1e18)) return std::numeric_limits<long long>::max();  // never, or not in any run
    long long k = estimate > 0 ? static_cast<long long>(estimate) : 0;
    while (k > 0 && reaches(k - 1)) --k;
    while (!reaches(k)) ++k;
    return k;
}

void Mission::Observe() {
    const double t = Time();
    const bool look = t >= nextLook_ - Slack(dt_);
    if (!look && !eventsApplied_ && !keysTouched_ && world_.focus == lastFocus_ && createdThisFrame_.empty() &&
        world_.changes == seenChanges_)
        return;
    ObserveNow(t, look);
}

[[gnu::noinline]] void Mission::ObserveNow(double t, bool look) {
    if (look) nextLook_ += 1;
    if (world_.focus != lastFocus_) {
        const HostVessel* was = HostOf(lastFocus_);
        lastFocus_ = world_.focus;
        if (const HostVessel* f = HostOf(world_.focus))
            timeline_.Add(t, f->Name(), "takes the focus" + (was ? " from " + was->Name() : std::string()));
    }
    const bool everyone = eventsApplied_ || look;
    // A frame in which no vessel was made, took keys or changed its make-up leaves nothing to see.
    if (!everyone && !keysTouched_ && createdThisFrame_.empty() && world_.changes == seenChanges_) return;
    seenChanges_ = world_.changes;
    keysTouched_ = false;
    for (std::size_t i = 0; i < vessels_.size(); ++i) {
        HostVessel& v = *vessels_[i];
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

// The host's own lines are left out: the look reads only the module's. Lines
// and an animation count as the host last saw them give nothing to compare.
// The save goes over the last one in place: most repeat it line for line.
bool Mission::Snapshot(HostVessel& v, bool always) {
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

}  // namespace kelvane
