// A mission in the headless host: the world loaded from a scenario, its
// plug-in vessels and host bodies, the event script, and the frames that move
// it on. One frame of dt seconds, at time t_k = k * dt from the load:
//
//   1. the clock reads t_k; the script's events due by then apply in file
//      order, then the held keys are offered (one kvcConsumeKey a frame);
//   2. physics moves every body from t_(k-1) to t_k (vessels created in this
//      frame start in the next);
//   3. kvcTimestep(t_k) for every plug-in vessel, in creation order; then a
//      body whose state left what a scenario may hold stops the run;
//   4. a vessel whose meshes changed while it has a visual gets a new one
//      (kvcVisualDestroyed, a new visual, kvcVisualCreated);
//   5. kvcAnimate(t_k) for every plug-in vessel with an animation registered;
//   6. the host looks: timeline, telemetry, progress.
#pragma once

#include "kelvane/events/EventScript.h"
#include "kelvane/outputs/Outputs.h"
#include "kelvane/plugins/PluginLoader.h"
#include "kelvane/run/HostVessel.h"
#include "kelvane/run/RunOptions.h"
#include "kelvane/run/bodies/MoveBodies.h"
#include "kelvane/run/input/FrameInput.h"
#include "kelvane/run/modules/Modules.h"
#include "kelvane/run/observe/Observer.h"
#include "kelvane/scenario/ScenarioFile.h"
#include "kelvane/timeline/Timeline.h"
#include "kelvane/trace/TraceWriter.h"

#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace kelvane {

class Mission {
public:
    /// The timeline goes to `timeline` (null: nowhere).
    Mission(std::vector<std::string> moduleFolders, std::ostream* timeline);
    ~Mission();
    Mission(const Mission&) = delete;
    Mission& operator=(const Mission&) = delete;

    /// Builds the world from the scenario; `step` overrides its STEP.
    bool Load(const ScenarioFile& file, std::optional<double> step, std::string& error);
    /// The script's focus events on vessels of the scenario take their vessel
    /// now; a name no loaded vessel has is looked up when its event applies,
    /// since a module may create that vessel during the flight.
    void SetEvents(EventScript script);
    /// One more event, resolved, at or after the time of the last one (a live host's input).
    void AddEvent(Event e);
    /// Streams every module call into the file from now on.
    bool StartTrace(const std::string& path, std::string& error);
    /// The same into a file the caller reserved and will give its name; a
    /// trace that would pass `limit` bytes stops the run after the frame.
    void StartTrace(AtomicOutput& file, std::uint64_t limit);
    /// Where the script's saves go; without it each is written at once.
    using SaveWriter = std::function<bool(const std::string& path, const std::string& text, std::string& problem)>;
    void SaveScriptInto(SaveWriter writer) { saveInto_ = std::move(writer); }
    /// A live session flies on when a save cannot be written: the timeline says why.
    void FlyOnWhenASaveFails() { flyOnWhenASaveFails_ = true; }
    /// One line for each vessel whose class has neither a plug-in nor a body
    /// class of the host (a misspelt class, most likely); null: none shown.
    void WarnInto(std::ostream* warnings) { warnings_ = warnings; }
    void SampleEvery(double interval) { observer_.SampleEvery(interval); }
    /// Where the telemetry samples go as they are taken; without it none is taken.
    void SampleInto(Observer::SampleSink sink) { observer_.SampleInto(std::move(sink)); }

    /// Runs frames until the clock reaches `until`; false with the error.
    bool RunUntil(double until, ProgressBar* progress, std::string& error);
    /// One frame.
    bool Frame(std::string& error);
    /// One frame of `steps` steps of the scenario's length at once (a live
    /// host warping while WarpHeld is empty): the clock moves on by all of
    /// them, physics moves every body through them in one step, and the
    /// modules get it as one step of that length (simdt).
    bool Frame(std::string& error, long long steps);
    /// Why a frame of several steps would not move the world as they would
    /// one by one ("Kite thrusts", "Kite is under guidance", "Kite is in the
    /// air", "a key is held"); empty while every body coasts or rests on the
    /// ground.
    std::string WarpHeld() const;

    /// The scenario as it stands, in the scenario file format.
    std::string SaveText(const std::string& path);
    /// Every module instance goes (kvcExit); the trace file takes its name.
    /// A mission destroyed without it leaves no trace file.
    bool Close(std::string& error);

    double Time() const { return frame_ * dt_; }
    double Step() const { return dt_; }
    long long Frames() const { return frame_; }
    const std::vector<std::unique_ptr<HostVessel>>& Vessels() const { return vessels_; }
    HostVessel* FindVessel(const std::string& name) const;
    const Timeline& TimelineOf() const { return timeline_; }
    const TraceWriter* Trace() const { return trace_.get(); }
    /// The line `kelvane run` ends with: the run, and where the focus vessel is.
    std::string Summary() const;
    /// The timeline's closing lines: a key still held, then every vessel's
    /// orbit, or that it is on the ground.
    void ReportOrbits();

private:
    // Loading, the vessels of the world, saving and closing (Mission.cpp).
    HostVessel& Attach(VESSELHANDLE h, std::string& error);
    bool LoadVessel(const ScenarioFile& file, const VesselBlock& block, std::string& error);
    void OnCreate(VESSELHANDLE h);
    void WarnOfClass(const HostVessel& v, const std::string& where, const std::string& how);
    void ExitInstances();
    const standin::Driver* DriverOf(const Plugin& plugin);

    // The frame's steps that are the mission's own (Frame.cpp); the others
    // are their folders' functions.
    bool TakeInput(std::string& error);
    bool ApplyEvent(const Event& e, std::string& error);
    /// kvcConsumeKey on the focus vessel with the chord's keys down, the `fresh` ones pressed afresh.
    void OfferKeys(const KeyChord& chord, const std::string& text, bool held, std::span<const int> fresh);
    bool StepModules(std::string& error);

    standin::World& world_;
    PluginLoader plugins_;
    std::vector<std::pair<const Plugin*, std::unique_ptr<standin::Driver>>> drivers_;  ///< one per plug-in in use
    Timeline timeline_;
    VesselList vessels_;
    Modules modules_;  ///< the plug-in vessels, in creation order
    ModulesSeen modulesSeen_;
    BodySteps bodies_;
    ScenarioSettings settings_;
    double dt_ = 0.01;
    long long frame_ = 0;              ///< steps of dt_ since the load
    long long coastFrames_ = 0, coastSteps_ = 0;  ///< frames of several steps, and their steps
    HostVessel* current_ = nullptr;  ///< whose callback runs (set through CurrentVessel)
    std::string pendingError_;       ///< a vessel a module created could not be attached
    FrameInput input_;
    bool eventsApplied_ = false;  ///< in this frame
    Observer observer_{world_, timeline_};

    std::unique_ptr<TraceWriter> trace_;
    SaveWriter saveInto_;
    bool flyOnWhenASaveFails_ = false;
    std::ostream* warnings_ = nullptr;
    long long traceLines_ = 0;
};

/// One line "kelvane: warning: <text>" on `warnings` (null: none), as readable as an error.
void Warn(std::ostream* warnings, const std::string& text);

/// `kelvane run` as a whole: load, fly, write what was asked; false with the error.
bool RunMission(const RunOptions& options, std::ostream& timeline, std::string& error);
/// `kelvane check`: everything a run would read and check (files, plug-ins,
/// outputs), without a step and without writing a file; what it found goes to `report`.
bool CheckMission(const RunOptions& options, std::ostream& report, std::string& error);
/// The same two with the plug-ins' code in a child process (kelvane/apart):
/// the timeline or the report on stdout; a child that crashes, exits, throws
/// or passes options.timeout is one line in `error`, and no output is left.
bool RunMissionApart(const RunOptions& options, std::string& error);
bool CheckMissionApart(const RunOptions& options, std::string& error);

}  // namespace kelvane
