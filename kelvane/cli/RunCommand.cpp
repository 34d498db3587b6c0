// kelvane run: flies a mission from a scenario file.
#include "kelvane/cli/Subcommand.h"
#include "kelvane/run/Mission.h"

#include <unistd.h>

#include <iostream>
#include <memory>

namespace {

constexpr const char* RUN_HELP = R"(Flies a mission: loads the scenario (plug-in vessels by class, lib<Class>.so
from the modules folders; other classes are bodies of the host), feeds the
modules the events of the script, steps the world and shows what happened.

The timeline goes to stdout: configuration changes, vessels created, focus
moves, door, gear and arm motions, keys taken, lift-offs and landings, each
with its simulation time; a one-line summary ends it. A progress bar goes to
stderr when stderr is a terminal.

Output files appear whole or not at all (written under a temporary name and
renamed): --save writes the scenario as it stands at the end (it loads again
and the mission goes on, its clock from 0); --trace writes every host call a
module made as JSON Lines {"t", "vessel", "op", "args", "ret"}; --telemetry
writes time, altitude, speed, mass, thrust, propellant and configuration of
every body every --sample seconds; --plot draws altitude, speed, mass and
thrust with the staging events marked (PNG or SVG by the file's extension).

The same scenario and script give the same timeline, trace, telemetry and
saved scenario, byte for byte, on every run. The file formats are in the README.)";

struct RunArgs {
    kelvane::RunOptions options;
    double until = -1;
    double step = -1;
};

kelvane::cli::Action SetupRun(CLI::App& sub) {
    auto args = std::make_shared<RunArgs>();
    kelvane::RunOptions& o = args->options;
    sub.footer(RUN_HELP);
    sub.add_option("scenario", o.scenarioPath, "Scenario file to load")->required();
    sub.add_option("--events", o.eventsPath, "Event script: '<time> <command> [args]' lines");
    sub.add_option("--until", args->until, "End the run at this simulation time (s); default: 10 s after the last "
                                           "event, or 60 s without a script");
    sub.add_option("--step", args->step, "Step length (s); default: the scenario's STEP (0.01 without one)");
    sub.add_option("--modules", o.moduleFolders,
                   "Also look for plug-ins in DIR, before <program folder>/../modules (repeatable)")
        ->type_name("DIR")
        ->expected(1)
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
    sub.add_option("--save", o.savePath, "Write the scenario at the end of the run to FILE")->type_name("FILE");
    sub.add_option("--trace", o.tracePath, "Write every module call as JSON Lines to FILE")->type_name("FILE");
    sub.add_option("--telemetry", o.telemetryPath, "Write telemetry of every body as CSV to FILE")->type_name("FILE");
    sub.add_option("--plot", o.plotPath, "Draw the flight into FILE (.png or .svg)")->type_name("FILE");
    sub.add_option("--sample", o.sampleInterval, "Seconds between telemetry samples (default 1)");
    return [args]() {
        kelvane::RunOptions options = args->options;
        if (args->until >= 0) options.until = args->until;
        else if (args->until != -1) return kelvane::cli::Fail("--until: the end time must be 0 s or more");
        if (args->step != -1) options.step = args->step;
        options.progress = isatty(STDERR_FILENO) != 0;
        std::string error;
        if (!kelvane::RunMission(options, std::cout, error)) {
            std::cout.flush();
            return kelvane::cli::Fail(error);
        }
        return 0;
    };
}

}  // namespace

KELVANE_SUBCOMMAND("run", "Fly a mission from a scenario file (see kelvane run --help)", SetupRun);
