// Step 2 of a frame, and the check that ends step 3: physics moves every
// body from t_(k-1) to t_k; after the modules' step, a body whose state left
// what a scenario may hold stops the run.
#pragma once

#include "kelvane/run/HostVessel.h"
#include "kelvane/timeline/Timeline.h"

#include <cstddef>
#include <string>

namespace kelvane {

class BodySteps {
public:
    /// Every body one step of dt on to t; lift-offs, landings and the
    /// guidance's news go to the timeline. Each body whose step could have
    /// taken its state out of the bounds of the host's vector lines is judged
    /// at once, while its state is at hand; every body is, where the world's
    /// make-up changed since the last judgement (standin::World::changes: a
    /// module took a whole state or moved a centre of mass), a vessel came,
    /// or none was judged yet.
    void Move(const VesselList& vessels, const standin::World& world, double dt, double t, Timeline& timeline);

    /// False with the run's last words when a body's state, as a save would
    /// write it, left the bounds. A module changes a body's motion only with
    /// the world's make-up: where that and the vessels stood since the step,
    /// the step's judgement stands; else every body is judged now.
    bool WithinBounds(const VesselList& vessels, const standin::World& world, double t, std::string& error) {
        const bool stood = world.changes == changes_ && vessels.size() == vessels_;
        if (stood && !broken_) return true;
        return stood ? Stop(*broken_, *brokenLine_, t, error) : JudgeEveryone(vessels, world, t, error);
    }

private:
    bool JudgeEveryone(const VesselList& vessels, const standin::World& world, double t, std::string& error);
    /// The run's last words: the body's state left its bounds.
    static bool Stop(const HostVessel& v, const standin::HostVectorLine& broken, double t, std::string& error);

    const HostVessel* broken_ = nullptr;  ///< the first body the step took out of the bounds
    const standin::HostVectorLine* brokenLine_ = nullptr;
    /// The world's count of changes and the vessels at the last judgement,
    /// the step's or the one after the modules'; none yet.
    unsigned long long changes_ = 0;
    std::size_t vessels_ = 0;
};

}  // namespace kelvane
