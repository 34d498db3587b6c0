// Step 6 of a frame: the host looks. It says when the focus moved and where
// a module placed a body, reads the plug-in vessels' own state from their
// saved lines whenever something the host can see changed in the frame and
// once a simulated second (those whose modules asked the host anything
// since), marks the plot, and takes the telemetry samples.
#pragma once

#include "kelvane/outputs/Outputs.h"
#include "kelvane/run/HostVessel.h"
#include "kelvane/timeline/Timeline.h"

#include <functional>
#include <memory>
#include <vector>

namespace kelvane {

class Observer {
public:
    Observer(const standin::World& world, Timeline& timeline) : world_(world), timeline_(timeline) {}

    void SampleEvery(double interval) { sampleInterval_ = interval; }
    /// Where each sample goes as it is taken (the telemetry file's rows, the
    /// plot's points); without one none is taken.
    using SampleSink = std::function<void(const TelemetrySample&)>;
    void SampleInto(SampleSink sink) { sink_ = std::move(sink); }

    /// The world as loaded: every plug-in vessel's lines are what later looks
    /// compare with; the first sample; the next look a second on.
    void Start(const VesselList& vessels, VESSELHANDLE focus, double dt);
    /// A frame starts: the staging marks it begins with.
    void FrameStarts() { marksBefore_ = timeline_.Marks().size(); }
    /// A vessel was created in this frame.
    void Created(HostVessel& v) {
        created_.push_back(&v);
        if (v.plugin) plugins_.push_back(&v);
    }
    /// The focus moved to `focus` and the timeline said so.
    void FocusSaid(VESSELHANDLE focus) { lastFocus_ = focus; }
    /// A vessel took keys, or was offered a key and said why not.
    void KeysOffered() { keysOffered_ = true; }

    /// The look of the frame at t; `eventsApplied`: the script acted in it.
    void Look(const VesselList& vessels, VESSELHANDLE focus, double t, bool eventsApplied);
    /// After a frame of several steps, which passed the times of several
    /// looks and samples: the next ones are the first after t.
    void CatchUp(double t);

private:
    /// `everyone`: every plug-in vessel's lines are read; `second`: those of the modules that asked the host anything.
    void LookAtVessels(const VesselList& vessels, double t, bool everyone, bool second);
    void LookAt(HostVessel& v, double t, bool everyone, bool second);
    void Sample(const VesselList& vessels, double t);

    const standin::World& world_;
    Timeline& timeline_;
    double dt_ = 0.01;
    VESSELHANDLE lastFocus_ = nullptr;
    std::size_t marksBefore_ = 0;         ///< staging marks at the start of the frame
    std::vector<HostVessel*> created_;    ///< in this frame
    std::vector<HostVessel*> plugins_;    ///< the plug-in vessels, in creation order
    bool keysOffered_ = false;            ///< since the last look
    unsigned long long seenChanges_ = 0;  ///< the world's count of changes at the last look
    double nextLook_ = 1;
    double sampleInterval_ = 1;
    double nextSample_ = 0;
    SampleSink sink_;
    TelemetrySample sample_{};  ///< each body's in turn
};

}  // namespace kelvane
