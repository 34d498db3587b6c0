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

#include "host/KeyCodes.h"
#include "kelvane/events/EventScript.h"
#include "kelvane/outputs/Outputs.h"
#include "kelvane/physics/Body.h"
#include "kelvane/plugins/PluginLoader.h"
#include "kelvane/run/RunOptions.h"
#include "kelvane/scenario/ScenarioFile.h"
#include "kelvane/timeline/ModuleWatch.h"
#include "kelvane/timeline/Timeline.h"
#include "kelvane/trace/TraceWriter.h"

#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace kelvane {

/// The host's side of one vessel.
struct HostVessel {
    KvObject* object = nullptr;
    Body body;
    const Plugin* plugin = nullptr;
    const standin::Driver* driver = nullptr;  ///< drives the instance, with the plug-in
    VESSEL* instance = nullptr;
    ModuleWatch watch;
    unsigned seenRevision = 0;
    unsigned visualMeshRevision = 0;
    VESSELHANDLE creator = nullptr;  ///< the vessel whose step created it
    bool touched = false;         ///< created something or took keys in this frame
    bool fresh = false;           ///< created in this frame (or while loading), not looked at yet
    KvScenario seen;         ///< the module's lines the host last looked at, saved over at each look
    int lastAnimations = 0;  ///< and the animation count then
    const std::string& Name() const { return object->name; }
};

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
    void SampleEvery(double interval) { sampleInterval_ = interval; }
    /// Without telemetry or a plot to write, samples are not kept, so a long run does not grow.
    void KeepSamples(bool keep) { keepSamples_ = keep; }

    /// Runs frames until the clock reaches `until`; false with the error.
    bool RunUntil(double until, ProgressBar* progress, std::string& error);
    /// One frame.
    bool Frame(std::string& error);

    /// The scenario as it stands, in the scenario file format.
    std::string SaveText(const std::string& path);
    bool Finish(const std::string& savePath, const std::string& telemetryPath, const std::string& plotPath,
                std::string& error);
    /// Every module instance goes (kvcExit); the trace file takes its name.
    /// A mission destroyed without it leaves no trace file.
    bool Close(std::string& error);

    double Time() const { return frame_ * dt_; }
    double Step() const { return dt_; }
    long long Frames() const { return frame_; }
    const std::vector<std::unique_ptr<HostVessel>>& Vessels() const { return vessels_; }
    HostVessel* FindVessel(const std::string& name) const;
    const std::vector<TelemetrySample>& Samples() const { return samples_; }
    const Timeline& TimelineOf() const { return timeline_; }
    const TraceWriter* Trace() const { return trace_.get(); }
    /// The line `kelvane run` ends with: the run, and where the focus vessel is.
    std::string Summary() const;
    /// The timeline's closing lines: every vessel's orbit, or that it is on the ground.
    void ReportOrbits();

private:
    // Loading and the vessels of the world (Mission.cpp).
    HostVessel& Attach(VESSELHANDLE h, std::string& error);
    bool LoadVessel(const ScenarioFile& file, const VesselBlock& block, std::string& error);
    void OnCreate(VESSELHANDLE h);
    void ExitInstances();
    HostVessel* HostOf(VESSELHANDLE h) const;
    const standin::Driver* DriverOf(const Plugin& plugin);
    std::string Where(int line) const;

    // The steps of a frame, in their order; each in the folder of its kind.
    bool TakeInput(std::string& error);        // input/Events.cpp: step 1 as one
    void StartFrame();                         // input/Events.cpp: the clock reads t_k
    bool ApplyDueEvents(std::string& error);   // input/Events.cpp, and the held keys after them
    void OfferHeldKeys();                      // input/Keys.cpp
    void MoveBodies();                         // bodies/MoveBodies.cpp
    bool StatesStayInBounds(std::string& error) const;  // bodies/MoveBodies.cpp
    void ReportNews(HostVessel& v);            // bodies/MoveBodies.cpp
    bool StepModules(std::string& error);      // modules/Steps.cpp
    void RebuildVisuals();                     // modules/Visuals.cpp
    void RebuildVisualsNow();                  ///< a frame after a change of make-up
    void Animate();                            // modules/Steps.cpp
    void Look();                               // observe/Look.cpp
    void LookNow();                            ///< a frame with something to see or sample
    long long FirstFrameAt(double when) const;

    void ResolveEvents();
    bool ApplyEvent(const Event& e, std::string& error);
    /// kvcConsumeKey on the focus vessel with the chord's keys down, the `fresh` ones pressed afresh.
    void OfferKeys(const KeyChord& chord, const std::string& text, bool held, std::span<const int> fresh);
    void ShowVisual(HostVessel& v);
    void DropVisual(HostVessel& v);
    void Observe();
    void ObserveNow(double t, bool look);  ///< the look of a frame with something to see
    /// The module's lines into v.seen; false when they and the animation
    /// count are as the host last saw them (nothing to compare then).
    bool Snapshot(HostVessel& v, bool always = false);
    void Sample();                             // observe/Sample.cpp

    standin::World& world_;
    PluginLoader plugins_;
    std::vector<std::pair<const Plugin*, std::unique_ptr<standin::Driver>>> drivers_;  ///< one per plug-in in use
    Timeline timeline_;
    std::vector<std::unique_ptr<HostVessel>> vessels_;
    std::vector<HostVessel*> modules_;  ///< the plug-in vessels, in creation order
    ScenarioSettings settings_;
    double dt_ = 0.01;
    long long frame_ = 0;
    HostVessel* current_ = nullptr;  ///< whose callback runs (set through CurrentVessel)
    std::string pendingError_;       ///< a vessel a module created could not be attached
    std::vector<HostVessel*> createdThisFrame_;

    // input: the script, the keys held, the key state handed to the module.
    EventScript script_;
    std::size_t nextEvent_ = 0;
    double nextEventTime_ = std::numeric_limits<double>::infinity();  ///< of script_.events[nextEvent_]; none: infinity
    void NoteNextEvent();
    bool eventsApplied_ = false;  ///< in this frame
    struct Hold {
        KeyChord chord;
        double until;     ///< offered in the frames before this time
        long long since;  ///< the frame of its event
    };
    std::vector<Hold> holds_;
    KeyChord heldChord_;  ///< every held key together, offered once a frame
    std::vector<int> keysTaken_;

    // observe: what the host last saw, and when it looks and samples next.
    VESSELHANDLE lastFocus_ = nullptr;
    std::size_t marksBefore_ = 0;  ///< staging marks at the start of the frame
    unsigned long long seenChanges_ = 0;  ///< the world's count of changes at the last look
    unsigned long long visualsChecked_ = 0;  ///< and when the visuals were last checked against the meshes
    bool keysTouched_ = false;            ///< a vessel took keys since the last look
    double sampleInterval_ = 1;
    double nextSample_ = 0;
    double nextLook_ = 0;
    long long dueFrame_ = 0;  ///< the first frame whose clock reaches the next look or sample
    std::vector<TelemetrySample> samples_;
    bool keepSamples_ = true;

    std::unique_ptr<TraceWriter> trace_;
    SaveWriter saveInto_;
    bool flyOnWhenASaveFails_ = false;
    std::ostream* warnings_ = nullptr;
    void WarnOfClass(const HostVessel& v, const std::string& where, const std::string& how);
    long long traceLines_ = 0;
};

/// One line "kelvane: warning: <text>" on `warnings` (null: none), as readable as an error.
void Warn(std::ostream* warnings, const std::string& text);

/// `kelvane run` as a whole: load, fly, write what was asked; false with the error.
bool RunMission(const RunOptions& options, std::ostream& timeline, std::string& error);
/// `kelvane check`: everything a run would read and check (files, plug-ins,
/// outputs), without a step and without writing a file; what it found goes to `report`.
bool CheckMission(const RunOptions& options, std::ostream& report, std::string& error);

}  // namespace kelvane
