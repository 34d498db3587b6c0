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

// From the first body the quick look did not clear on: the exact test, and
// the run's last words when a body fails it, out of the every-step loop below.
[[gnu::noinline]] bool StayInBoundsFrom(const std::vector<std::unique_ptr<HostVessel>>& vessels, std::size_t first,
                                         double t, std::string& error) {
    for (std::size_t i = first; i < vessels.size(); ++i) {
        const HostVessel& v = *vessels[i];
        if (standin::AllWithinBounds(v.object->status)) continue;
        error = "at " + Fixed(t, 3) + " s the state of '" + standin::Echo(v.Name()) + "' left what a scenario may hold (" +
                standin::VectorLineRule(*standin::FirstVectorOutOfBounds(v.object->status)) +
                "); the run stops before a file holds it";
        return false;
    }
    return true;
}

// Every body's state after the step, in one of two builds: the baseline's
// quick look, or with AVX2 the exact test of four numbers at a time; the
// processor's is chosen at start.
bool StatesWithinBounds(const std::vector<std::unique_ptr<HostVessel>>& vessels, double t, std::string& error) {
    for (std::size_t i = 0; i < vessels.size(); ++i)
        if (!standin::SurelyWithinBounds(vessels[i]->object->status)) [[unlikely]]
            return StayInBoundsFrom(vessels, i, t, error);
    return true;
}

#if defined(STANDIN_BOUNDS_AVX2)
[[gnu::target("avx2")]] bool StatesWithinBoundsAvx2(const std::vector<std::unique_ptr<HostVessel>>& vessels, double t,
                                                    std::string& error) {
    for (std::size_t i = 0; i < vessels.size(); ++i)
        if (!standin::AllWithinBoundsAvx2(vessels[i]->object->status)) [[unlikely]]
            return StayInBoundsFrom(vessels, i, t, error);
    return true;
}

const auto statesWithinBounds = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") ? &StatesWithinBoundsAvx2 : &StatesWithinBounds;
}();
#else
const auto statesWithinBounds = &StatesWithinBounds;
#endif

}  // namespace

void Mission::MoveBodies() {
    for (const auto& p : vessels_) {
        HostVessel& v = *p;
        StepBody(v.body, *v.object, dt_);
        // A lift-off, a landing or news of the guidance: rare, one test for them all.
        if ((static_cast<int>(v.body.contact) | static_cast<int>(v.body.guidance.news)) != 0) [[unlikely]] ReportNews(v);
    }
}

bool Mission::StatesStayInBounds(std::string& error) const { return statesWithinBounds(vessels_, world_.simt, error); }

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
