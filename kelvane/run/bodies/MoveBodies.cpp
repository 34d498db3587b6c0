// Step 2 of a frame: physics moves every body from t_(k-1) to t_k; a vessel
// created later in the frame starts in the next one.
#include "kelvane/run/Guards.h"

#include "kelvane/physics/Orbit.h"
#include "kelvane/physics/Physics.h"
#include "standin/Echo.h"

namespace kelvane {

namespace {

void ReportContact(Timeline& timeline, const HostVessel& v, double t) {
    if (v.body.contact == Contact::LiftedOff) timeline.Add(t, v.Name(), "lifts off");
    if (v.body.contact == Contact::Landed)
        timeline.Add(t, v.Name(), "lands at " + Fixed(v.body.contactSpeed, 1) + " m/s");
}

}  // namespace

void Mission::MoveBodies() {
    for (const auto& p : vessels_) {
        HostVessel& v = *p;
        StepBody(v.body, *v.object, dt_);
        // A lift-off, a landing or news of the guidance: rare, one test for them all.
        if ((static_cast<int>(v.body.contact) | static_cast<int>(v.body.guidance.news)) != 0) [[unlikely]] ReportNews(v);
    }
}

bool Mission::StatesStayInBounds(std::string& error) const {
    for (const auto& v : vessels_) {
        const standin::HostVectorLine* broken = standin::StateOutOfBounds(*v->object);
        if (!broken) continue;
        error = "at " + Fixed(world_.simt, 3) + " s the state of '" + standin::Echo(v->Name()) +
                "' left what a scenario may hold (" + standin::VectorLineRule(*broken) +
                "); the run stops before a file holds it";
        return false;
    }
    return true;
}

// The body lifted off or landed in this step, or its guidance did something:
// the timeline says so, the guidance with the orbit it left.
[[gnu::noinline]] void Mission::ReportNews(HostVessel& v) {
    const double t = world_.simt;
    if (v.body.contact != Contact::None) ReportContact(timeline_, v, t);
    if (v.body.guidance.news == GuidanceNews::None) return;
    const std::string orbit = OrbitText(OrbitOf(v.object->status.pos, v.object->status.vel));
    switch (v.body.guidance.news) {
        case GuidanceNews::None: return;
        case GuidanceNews::CutOff:
            timeline_.Add(t, v.Name(), "main engine cut-off, " + orbit);
            timeline_.Mark(t, "main engine cut-off", v.Name());
            return;
        case GuidanceNews::BurnStarts:
            timeline_.Add(t, v.Name(), "circularisation burn starts, " + orbit);
            timeline_.Mark(t, "circularisation", v.Name());
            return;
        case GuidanceNews::BurnEnds: timeline_.Add(t, v.Name(), "circularisation burn ends, " + orbit); return;
        case GuidanceNews::NoThrust:
            timeline_.Add(t, v.Name(), "circularisation burn ends without thrust, " + orbit);
            return;
    }
}

}  // namespace kelvane
