// Step 2 of a frame: physics moves every body from t_(k-1) to t_k; a vessel
// created later in the frame starts in the next one.
#include "kelvane/run/Guards.h"

#include "kelvane/physics/Physics.h"

namespace kelvane {

void Mission::MoveBodies() {
    const double t = world_.simt;
    for (const auto& p : vessels_) {
        HostVessel& v = *p;
        StepBody(v.body, *v.object, dt_);
        if (v.body.contact == Contact::LiftedOff) timeline_.Add(t, v.Name(), "lifts off");
        if (v.body.contact == Contact::Landed)
            timeline_.Add(t, v.Name(), "lands at " + Fixed(v.body.contactSpeed, 1) + " m/s");
    }
}

}  // namespace kelvane
