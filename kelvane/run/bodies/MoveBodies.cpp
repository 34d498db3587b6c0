// Step 2 of a frame: physics moves every body from t_(k-1) to t_k; a vessel
// created later in the frame starts in the next one.
#include "kelvane/run/bodies/MoveBodies.h"

#include "kelvane/run/Guards.h"

#include "kelvane/physics/Orbit.h"
#include "kelvane/physics/Physics.h"
#include "standin/Echo.h"

namespace kelvane {

namespace {

// The body lifted off or landed in this step, or its guidance did something:
// the timeline says so, the guidance with the orbit it left.
void ReportNews(Timeline& timeline, const HostVessel& v, double t) {
    // Contact is told apart from the guidance's news, so a body with both in one step gets both
    // lines, contact first.
    if (v.body.contact == Contact::LiftedOff) timeline.Add(t, v.Name(), "lifts off");
    if (v.body.contact == Contact::Landed) timeline.Add(t, v.Name(), "lands at " + Fixed(v.body.contactSpeed, 1) + " m/s");
    if (v.body.news == GuidanceNews::None) return;
    // Only a body with news gets this far, so the orbit is worked out once for whichever case
    // follows.
    const std::string orbit = OrbitText(OrbitOf(v.object->Pos(), v.object->Vel()));
    switch (v.body.news) {
        case GuidanceNews::None: return;
        case GuidanceNews::CutOff:
            timeline.Add(t, v.Name(), "main engine cut-off, " + orbit);
            timeline.Mark(t, "main engine cut-off", v.Name());
            return;
        case GuidanceNews::BurnStarts:
            timeline.Add(t, v.Name(), "circularisation burn starts, " + orbit);
            timeline.Mark(t, "circularisation", v.Name());
            return;
        case GuidanceNews::BurnEnds: timeline.Add(t, v.Name(), "circularisation burn ends, " + orbit); return;
        case GuidanceNews::NoThrust:
            timeline.Add(t, v.Name(), "circularisation burn ends without thrust, " + orbit);
            return;
    }
}

}  // namespace

void BodySteps::Move(const VesselList& vessels, const standin::World& world, double dt, double t, Timeline& timeline) {
    // Taken before the loop, while changes_ and vessels_ still hold the last judgement's values.
    const bool judged = world.changes == changes_ && vessels.size() == vessels_ && vessels_ > 0;
    // Last step's finding must go, or WithinBounds would stop the run for it again.
    broken_ = nullptr;
    for (const auto& v : vessels) {
        // StepBody stands left of the || so that it runs for every body; with the operands
        // swapped, an unjudged frame would leave the bodies unmoved.
        if (!StepBody(v->body, *v->object, dt) || !judged) {
            // The first broken body is kept; those after it still move and report, and the run
            // stops only in WithinBounds.
            if (!broken_) {
                brokenLine_ = standin::StateOutOfBounds(*v->object);
                if (brokenLine_) broken_ = v.get();
            }
        }
        if (v->body.contact != Contact::None || v->body.news != GuidanceNews::None) ReportNews(timeline, *v, t);
    }
    // If a module then adds a third vessel to two, WithinBounds finds 3 against 2 and judges all
    // three.
    changes_ = world.changes;
    vessels_ = vessels.size();
}

// The new counts are noted first, so the next Move can rely on this judgement.
bool BodySteps::JudgeEveryone(const VesselList& vessels, const standin::World& world, double t, std::string& error) {
    changes_ = world.changes;
    vessels_ = vessels.size();
    for (const auto& v : vessels)
        if (const standin::HostVectorLine* broken = standin::StateOutOfBounds(*v->object)) return Stop(*v, *broken, t, error);
    return true;
}

// Returns false so that callers can pass the result straight on.
bool BodySteps::Stop(const HostVessel& v, const standin::HostVectorLine& broken, double t, std::string& error) {
    error = "at " + Fixed(t, 3) + " s the state of '" + standin::Echo(v.Name()) + "' left what a scenario may hold (" +
            standin::VectorLineRule(broken) + "); the run stops before a file holds it";
    return false;
}

}  // namespace kelvane
