#include "kelvane/run/Mission.h"

#include "kelvane/apart/Apart.h"
#include "kelvane/outputs/LineOut.h"
#include "kelvane/outputs/PlotPoints.h"
#include "kelvane/outputs/RunOutputs.h"
#include "kelvane/sweep/Outcome.h"
#include "standin/Echo.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <iostream>
#include <optional>
#include <sstream>

#include <csignal>
#include <unistd.h>

namespace kelvane {

namespace {

std::string Seconds(double t) { return standin::FormatDouble(t) + " s"; }

// Everything a run reads and decides before the world is built.
struct Plan {
    ScenarioFile file;
    EventScript script;
    double dt = 0;
    double until = 0;
    long long steps = 0;
    double sampleTimes = 0;  ///< of the telemetry, at the start and every --sample seconds
    std::vector<OutputRequest> outputs;
    std::vector<InputFile> inputs;
};

bool MakePlan(const RunOptions& options, Plan& plan, std::string& error) {
    if (!ReadScenarioFile(options.scenarioPath, plan.file, error)) return false;
    if (!options.eventsPath.empty() && !ReadEventFile(options.eventsPath, plan.script, error)) return false;
    if (options.step && !(*options.step > 0 && *options.step <= MAX_STEP_SECONDS)) {
        error = "--step: the step length must be above 0 s and at most 1e6 s";
        return false;
    }
    if (options.until && !(*options.until >= 0 && std::isfinite(*options.until))) {
        error = "--until: the end time must be 0 s or more, a finite number of seconds";
        return false;
    }
    if (options.timeout && !(*options.timeout > 0 && *options.timeout <= MAX_TIMEOUT_SECONDS)) {
        error = "--timeout: the time limit must be above 0 s and at most 1e6 s";
        return false;
    }
    if (!(options.sampleInterval > 0) || !std::isfinite(options.sampleInterval)) {
        error = "--sample: the interval must be above 0 s, a finite number of seconds";
        return false;
    }
    const std::vector<Event>& events = plan.script.events;
    plan.dt = options.step ? *options.step : plan.file.settings.step;
    // Without --until the run ends 10 s after the script's last event, or after 60 s.
    plan.until = options.until ? *options.until : (events.empty() ? 60.0 : events.back().time + 10);

    // The step count must be a sane whole number: 0 for --until 0 (load,
    // save, no step), else at least one step and at most MAX_RUN_STEPS. A
    // positive end time shorter than one step is refused rather than rounded.
    const double steps = std::floor(plan.until / plan.dt + 1e-9);
    std::string why = "the run to " + Seconds(plan.until);
    if (!options.until && !events.empty())
        why += " (10 s after the script's last event, " + plan.script.path + ":" + std::to_string(events.back().line) +
               ")";
    why += " in steps of " + Seconds(plan.dt);
    if (!(steps <= MAX_RUN_STEPS)) {
        char count[32];
        std::snprintf(count, sizeof count, "%.3g", steps);
        error = why + " would take " + count + " steps, more than the 1e9 a run may take; --until or --step can change it";
        return false;
    }
    if (plan.until > 0 && steps < 1) {
        error = why + " is shorter than one step; --until 0 loads and saves without a step";
        return false;
    }
    plan.steps = static_cast<long long>(steps);
    // Samples are taken at the start and every --sample seconds, at most once a step.
    const double end = steps * plan.dt;
    const double samples = std::min(steps, std::floor(end / options.sampleInterval + 1e-9)) + 1;
    plan.sampleTimes = samples;

    auto add = [&](std::string where, std::string what, const std::string& path, bool plot, bool stream) {
        const bool scripted = !where.empty();
        if (!path.empty()) plan.outputs.push_back({std::move(where), std::move(what), path, plot, stream, scripted});
    };
    add("", "--save", options.savePath, false, false);
    add("", "--trace", options.tracePath, false, true);
    add("", "--telemetry", options.telemetryPath, false, true);
    add("", "--plot", options.plotPath, true, false);
    add("", "--outcome", options.outcomePath, false, false);
    for (const Event& e : events)
        if (e.kind == EventKind::Save && e.time <= static_cast<double>(plan.steps) * plan.dt + 1e-9 * plan.dt)
            add(plan.script.path + ":" + std::to_string(e.line) + ": ", "the script's save", e.name, false, false);
    plan.inputs.push_back({"the scenario", options.scenarioPath});
    if (!options.eventsPath.empty()) plan.inputs.push_back({"the event script", options.eventsPath});
    return true;
}

// Lists the plug-in files of the vessels present at the time of the call, one entry per vessel, so
// a shared file can appear twice.
std::vector<InputFile> PluginFiles(const Mission& mission) {
    std::vector<InputFile> files;
    for (const auto& v : mission.Vessels())
        if (v->plugin) files.push_back({"the plug-in of class " + v->plugin->className, v->plugin->path});
    return files;
}

// Events the run never reaches: the user most likely meant them to apply.
// A telemetry file that will pass 1 GB with the vessels loaded alone.
void WarnBeforeFlight(const Plan& plan, const RunOptions& options, std::size_t vessels, std::ostream* warnings) {
    const double rows = plan.sampleTimes * static_cast<double>(vessels);
    if (!options.telemetryPath.empty() && rows * TELEMETRY_ROW_BYTES > 1e9) {
        char size[160];
        std::snprintf(size, sizeof size, "about %.1f GB or more: %.0f rows, %zu %s at %.0f sample times",
                      rows * TELEMETRY_ROW_BYTES / 1e9, rows, vessels, vessels == 1 ? "vessel" : "vessels",
                      plan.sampleTimes);
        Warn(warnings, "--telemetry " + options.telemetryPath + " will take " + size + ", about " +
                           std::to_string(static_cast<int>(TELEMETRY_ROW_BYTES)) +
                           " bytes a row (vessels created in flight add rows); --sample or --until can change it");
    }
    const double end = static_cast<double>(plan.steps) * plan.dt;
    const std::vector<Event>& events = plan.script.events;
    for (std::size_t i = 0; i < events.size(); ++i) {
        if (events[i].time <= end + 1e-9 * plan.dt) continue;
        const std::size_t later = events.size() - i - 1;
        Warn(warnings, plan.script.path + ":" + std::to_string(events[i].line) + ": the event at " +
                           Seconds(events[i].time) + (later ? " and the " + std::to_string(later) + " after it come" : " comes") +
                           " after the run's last step at " + Seconds(end) + " and do not apply");
        break;
    }
}

// What a run checks and reserves before the flight, in the process that names its outputs.
bool Prepare(const RunOptions& options, Plan& plan, RunOutputs& outputs, std::string& error) {
    return MakePlan(options, plan, error) && outputs.Check(plan.outputs, plan.inputs, error) && outputs.Reserve(error);
}

// The flight: load, fly, write every output into its temporary file; the
// line the run ends with in `summary`. Nothing takes its name here.
bool Fly(const RunOptions& options, Plan& plan, RunOutputs& outputs, std::ostream& timelineOut, std::string& summary,
         std::string& error) {
    // The bar, when there is one, steps aside for every line of the timeline and every warning.
    ProgressBar bar(static_cast<double>(plan.steps) * plan.dt, options.progress);
    LineOut timelineLines(timelineOut, &bar), warningLines(options.warnings ? *options.warnings : timelineOut, &bar);
    std::ostream timeline(&timelineLines), warnStream(&warningLines);
    std::ostream* warnings = options.warnings ? &warnStream : nullptr;

    std::vector<std::string> folders = options.moduleFolders;
    if (options.defaultModules) folders.push_back(DefaultModulesFolder());
    Mission mission(folders, &timeline);
    mission.SampleEvery(options.sampleInterval);
    // The telemetry's rows go to its file as the samples are taken.
    std::optional<TelemetryCsv> telemetry;
    if (!options.telemetryPath.empty()) telemetry.emplace(*outputs.Find(options.telemetryPath));
    PlotPoints plotted;
    if (telemetry || !options.plotPath.empty())
        mission.SampleInto([&](const TelemetrySample& s) {
            if (telemetry) telemetry->Add(s);
            if (!options.plotPath.empty()) plotted.Add(s);
        });
    if (!options.tracePath.empty()) mission.StartTrace(*outputs.Find(options.tracePath), options.traceLimit);
    mission.SaveScriptInto([&outputs](const std::string& path, const std::string& text, std::string& problem) {
        AtomicOutput* out = outputs.Find(path);
        if (!out) {
            problem = FileError(path, "not among the outputs checked before the flight");
            return false;
        }
        return out->Replace(text, problem);
    });
    mission.WarnInto(warnings);
    if (!mission.Load(plan.file, plan.dt, error)) return false;
    if (!outputs.CheckAgainst(PluginFiles(mission), error)) return false;
    WarnBeforeFlight(plan, options, mission.Vessels().size(), warnings);
    mission.SetEvents(std::move(plan.script));
    if (!mission.RunUntil(plan.until, &bar, error)) return false;
    bar.Finish();
    mission.ReportOrbits();

    if (!options.savePath.empty() && !outputs.Find(options.savePath)->Replace(mission.SaveText(options.savePath), error))
        return false;
    if (telemetry && !outputs.Find(options.telemetryPath)->Close(error)) return false;
    if (!options.plotPath.empty() &&
        !WritePlot(*outputs.Find(options.plotPath), plotted.Take(), mission.TimelineOf().Marks(), error))
        return false;
    if (!options.outcomePath.empty() &&
        !outputs.Find(options.outcomePath)->Replace(sweep::OutcomeText(mission), error))
        return false;
    if (!mission.Close(error)) return false;
    // A plug-in first loaded in flight (for a vessel created then) is an input too.
    if (!outputs.CheckAgainst(PluginFiles(mission), error)) return false;
    // The timeline is an output too: when it was lost, the run did not end well.
    if (timelineLines.WriteError() != 0) {
        error = std::string("cannot write the timeline to standard output (") +
                std::strerror(timelineLines.WriteError()) + "); no output is written";
        return false;
    }
    summary = mission.Summary();
    return true;
}

// The outputs take their names, all or none; then the summary ends the timeline.
bool Publish(RunOutputs& outputs, const std::string& summary, std::ostream& timelineOut, std::string& error) {
    if (!outputs.PublishAll(error)) return false;
    LineOut timelineLines(timelineOut, nullptr);
    std::ostream(&timelineLines) << summary << '\n';
    timelineLines.pubsync();
    if (timelineLines.WriteError() != 0) {
        error = std::string("cannot write the summary to standard output (") +
                std::strerror(timelineLines.WriteError()) + "); the outputs are written";
        return false;
    }
    return true;
}

// The line for a flight's process that ended without its record; a signal
// that stops a run (Ctrl-C, SIGPIPE) ends this program by that signal too.
// The flight in a process of its own: true with what it sent back when it
// ended well; else false with the run's last words (`unwritten` said after
// a failure of the flight's process).
bool FlownApart(const RunOptions& options, const std::function<apart::Completion()>& flight, const char* unwritten,
                apart::Completion& done, std::string& error) {
    apart::Watch watch;
    watch.timeout = options.timeout;
    const apart::Ending ending = apart::FlyApart(flight, watch);
    if (ending.completed) {
        done = ending.completion;
        if (!done.ok) error = done.text;
        return done.ok;
    }
    if (const int sig = apart::StoppingSignal(ending)) {
        ::raise(sig);  // the cleanup handler removes every temporary file and ends the program by it
        error = "stopped by " + apart::SignalName(sig);
        return false;
    }
    if (options.progress) (void)!::write(STDERR_FILENO, "\r\x1b[K", 4);  // the bar the child left
    error = ending.problem.empty() ? apart::WhatHappened(ending) + unwritten : ending.problem;
    return false;
}

}  // namespace

bool RunMission(const RunOptions& options, std::ostream& timelineOut, std::string& error) {
    Plan plan;
    RunOutputs outputs;
    std::string summary;
    return Prepare(options, plan, outputs, error) && Fly(options, plan, outputs, timelineOut, summary, error) &&
           Publish(outputs, summary, timelineOut, error);
}

// The plug-ins' code runs in a child, which writes the outputs into the
// temporary files reserved here; only this process, which loads no plug-in,
// names them or drops them.
bool RunMissionApart(const RunOptions& options, std::string& error) {
    Plan plan;
    RunOutputs outputs;
    if (!Prepare(options, plan, outputs, error)) return false;
    const auto flight = [&]() {
        apart::Completion done;
        done.ok = Fly(options, plan, outputs, std::cout, done.text, error);
        if (!done.ok) done.text = error;
        done.written = outputs.Written();
        return done;
    };
    apart::Completion done;
    if (!FlownApart(options, flight, "; no output written", done, error)) return false;
    outputs.TakeWritten(done.written);
    return Publish(outputs, done.text, std::cout, error);
}

namespace {

// What check does in the process that loads the plug-ins: the vessels into
// their modules, and the report of what it found.
bool Inspect(const RunOptions& options, Plan& plan, const RunOutputs& outputs, std::ostream& report,
             std::string& error) {
    std::vector<std::string> folders = options.moduleFolders;
    if (options.defaultModules) folders.push_back(DefaultModulesFolder());
    Mission mission(folders, nullptr);
    mission.WarnInto(options.warnings);
    if (!mission.Load(plan.file, plan.dt, error)) return false;
    if (!outputs.CheckAgainst(PluginFiles(mission), error)) return false;
    WarnBeforeFlight(plan, options, mission.Vessels().size(), options.warnings);

    report << "scenario " << options.scenarioPath << ": " << mission.Vessels().size()
           << (mission.Vessels().size() == 1 ? " vessel" : " vessels") << '\n';
    for (const auto& v : mission.Vessels())
        report << "  " << standin::Echo(v->Name(), 200) << ", class " << standin::Echo(v->object->className, 200)
               << (v->plugin ? ": plug-in " + v->plugin->path : std::string(": host body")) << '\n';
    const std::vector<Event>& events = plan.script.events;
    if (!options.eventsPath.empty()) {
        report << "script " << options.eventsPath << ": " << events.size() << (events.size() == 1 ? " event" : " events");
        if (!events.empty()) report << " from " << Seconds(events.front().time) << " to " << Seconds(events.back().time);
        report << '\n';
    }
    // A vessel the scenario does not hold may yet be created by a module: only the flight can tell.
    for (const Event& e : events)
        if (e.kind == EventKind::Focus && e.time <= static_cast<double>(plan.steps) * plan.dt + 1e-9 * plan.dt &&
            !mission.FindVessel(e.name))
            report << "  " << plan.script.path << ":" << e.line << ": focus on '" << standin::Echo(e.name, 200)
                   << "', no vessel of the scenario: the run stops there unless a module has created it by then\n";
    report << "run: " << plan.steps << " steps of " << Seconds(plan.dt) << " to " << Seconds(plan.until) << '\n';
    for (const OutputRequest& o : plan.outputs) {
        OutputTarget t;
        std::string ignored;
        ResolveOutput(o.path, t, ignored);
        report << "output " << o.path << " (" << o.what << "): "
               << (t.exists ? "replaces the file " + t.target : "a new file " + t.target) << '\n';
    }
    mission.Close(error);
    report << "kelvane check: the run can start\n";
    return true;
}

bool Print(std::ostream& out, const std::string& report, std::string& error) {
    if (!(out << report).flush()) {
        error = "cannot write the report to standard output";
        return false;
    }
    return true;
}

}  // namespace

bool CheckMission(const RunOptions& options, std::ostream& report, std::string& error) {
    Plan plan;
    RunOutputs outputs;
    std::ostringstream text;
    return MakePlan(options, plan, error) && outputs.Check(plan.outputs, plan.inputs, error) &&
           Inspect(options, plan, outputs, text, error) && Print(report, text.str(), error);
}

// The plug-ins load, and their load callbacks run, in a child; the report comes back in its completion record.
bool CheckMissionApart(const RunOptions& options, std::string& error) {
    Plan plan;
    RunOutputs outputs;
    if (!MakePlan(options, plan, error) || !outputs.Check(plan.outputs, plan.inputs, error)) return false;
    const auto inspection = [&]() {
        apart::Completion done;
        std::ostringstream report;
        done.ok = Inspect(options, plan, outputs, report, error);
        done.text = done.ok ? report.str() : error;
        return done;
    };
    apart::Completion done;
    return FlownApart(options, inspection, "", done, error) && Print(std::cout, done.text, error);
}

}  // namespace kelvane
