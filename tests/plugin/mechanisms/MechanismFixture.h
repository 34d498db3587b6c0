// A shuttle whose mechanisms are driven the way the host drives them: the
// mechanism steps in the order of a simulation step, and animation frames.
#pragma once

#include "base/ModuleConstants.h"
#include "support/StandinFixture.h"

#include <cmath>

class Mechanisms : public StandinFixture {
public:  // the free helpers of the tests drive the shuttle through these
    corvanta::ShuttleVessel& Shuttle(corvanta::StackConfig config = corvanta::ConfigShuttle) {
        auto& s = NewShuttle();
        s.staging.config = config;
        return s;
    }

    /// One simulation step as the host runs it: kvcTimestep at the clock's
    /// time, then the clock moves on by the step length.
    void Step(corvanta::ShuttleVessel& s) {
        kvcTimestep(&s, world.simt);
        world.simt += world.simdt;
    }
    void Frame(corvanta::ShuttleVessel& s) { kvcAnimate(&s, world.simt); }
    void StepAndFrame(corvanta::ShuttleVessel& s) {
        Step(s);
        Frame(s);
    }

    /// A new visual handed to the shuttle as the host does.
    VISUALHANDLE NewVisual(corvanta::ShuttleVessel& s) {
        VISUALHANDLE vis = world.CreateVisual(s.GetHandle());
        kvcVisualCreated(&s, vis, 1);
        return vis;
    }
    standin::Pose PoseOf(VISUALHANDLE vis, int mesh, int group) const {
        return world.FindVisual(vis)->GroupPose(mesh, group);
    }

    /// Recorded transforms on one mesh.
    int TransformsOn(int mesh) const {
        int n = 0;
        for (const auto& c : CallsOf("MeshgroupTransform"))
            if (Arg<MESHGROUP_TRANSFORM>(c, 1).mesh == mesh) ++n;
        return n;
    }
    /// Recorded transforms on groups first..last of the shuttle mesh.
    int TransformsOnGroups(int first, int last) const {
        int n = 0;
        for (const auto& c : CallsOf("MeshgroupTransform")) {
            const auto mt = Arg<MESHGROUP_TRANSFORM>(c, 1);
            if (mt.mesh == 0 && mt.group >= first && mt.group <= last) ++n;
        }
        return n;
    }
};

inline double Deg(double degrees) { return degrees * corvanta::RAD; }
