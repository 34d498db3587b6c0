#include "kelvane/run/Mission.h"

#include <cmath>
#include <filesystem>
#include <system_error>

namespace kelvane {

bool RunMission(const RunOptions& options, std::ostream& timeline, std::string& error) {
    ScenarioFile file;
    if (!ReadScenarioFile(options.scenarioPath, file, error)) return false;
    EventScript script;
    if (!options.eventsPath.empty() && !ReadEventFile(options.eventsPath, script, error)) return false;
    if (options.step && !(*options.step > 0 && std::isfinite(*options.step))) {
        error = "--step: the step length must be above 0 s";
        return false;
    }
    if (options.until && !(*options.until >= 0 && std::isfinite(*options.until))) {
        error = "--until: the end time must be 0 s or more";
        return false;
    }
    if (!(options.sampleInterval > 0)) {
        error = "--sample: the interval must be above 0 s";
        return false;
    }
    // Without --until the run ends 10 s after the script's last event, or after 60 s.
    const double until =
        options.until ? *options.until : (script.events.empty() ? 60.0 : script.events.back().time + 10);

    // Output files may go into folders that do not exist yet (--plot out/launch.png).
    for (const std::string* path : {&options.savePath, &options.tracePath, &options.telemetryPath, &options.plotPath}) {
        const std::filesystem::path parent = std::filesystem::path(*path).parent_path();
        std::error_code ec;
        if (path->empty() || parent.empty() || std::filesystem::is_directory(parent, ec)) continue;
        if (!std::filesystem::create_directories(parent, ec) && ec) {
            error = "cannot write " + *path + ": cannot create its folder (" + ec.message() + ")";
            return false;
        }
    }

    std::vector<std::string> folders = options.moduleFolders;
    if (options.defaultModules) folders.push_back(DefaultModulesFolder());
    Mission mission(folders, &timeline);
    mission.SampleEvery(options.sampleInterval);
    mission.KeepSamples(!options.telemetryPath.empty() || !options.plotPath.empty());
    if (!options.tracePath.empty() && !mission.StartTrace(options.tracePath, error)) return false;
    if (!mission.Load(file, options.step, error)) return false;
    mission.SetEvents(std::move(script));
    {
        ProgressBar bar(until, options.progress);
        if (!mission.RunUntil(until, &bar, error)) return false;
        bar.Finish();
    }
    if (!mission.Finish(options.savePath, options.telemetryPath, options.plotPath, error)) return false;
    if (!mission.Close(error)) return false;
    timeline << mission.Summary() << '\n';
    return true;
}

}  // namespace kelvane
