// kelvane run: flies a mission from a scenario file.
#include "kelvane/cli/Subcommand.h"
#include "kelvane/outputs/Cleanup.h"
#include "kelvane/run/Mission.h"

#include <unistd.h>

#include <filesystem>
#include <iostream>
#include <memory>

namespace {

// The footer of kelvane run --help. Limits and defaults quoted here are plain text, not computed
// from the code, so a change to them must be made here too. The coast example is 365 days of 86400
// s in steps of 1000 s, which is 31536 steps.
constexpr const char* RUN_HELP = R"(Flies a mission: loads the scenario (plug-in vessels by class, lib<Class>.so
from the modules folders; other classes are bodies of the host), feeds the
modules the events of the script, steps the world and shows what happened.

The timeline goes to stdout, a line at a time: configuration changes,
vessels created, focus moves, door, gear and arm motions, keys taken,
lift-offs and landings, each with its simulation time; a one-line summary
ends it. A progress bar goes to stderr when stderr is a terminal (not with
--no-progress); warnings go to stderr and the run goes on.

Every output is checked before the first step: a link is followed, anything
but a regular file (a device, a FIFO, a folder, "-") is refused, and so is an
output that is the same file as an input or as another output. Missing
folders are made. Outputs appear at the end of a run that ended well, all of
them, whole; a run that fails or is stopped (Ctrl-C, SIGTERM, SIGHUP,
SIGPIPE: exit status 128 + signal) leaves none of them, no temporary file and
no folder it made. The plug-ins fly in a child process: one that crashes,
exits, throws or passes --timeout leaves nothing either, and one line names
the plug-in, the callback, the vessel and the simulation time. --save writes the scenario as it stands at the end (it loads again and
the mission goes on, its clock from 0); --trace writes every host call a
module made as JSON Lines {"t", "vessel", "op", "args", "ret"}; --telemetry
writes time, altitude, speed, mass, thrust, propellant and configuration of
every body every --sample seconds; --plot draws altitude, speed, mass and
thrust with the staging events marked (PNG or SVG by the file's extension);
--outcome writes the focus vessel's orbit, altitude, speed and mass at the
end and the time of every mark of the timeline, one "key value" line each
(what kelvane sweep reads of each run).

A long coast is best flown with a long --step: a body without thrust whose
orbit stays above the air (200 km) moves on its exact two-body arc whatever
the step (a year of orbit at --step 1000 is 31536 steps), while thrust, the
air and the modules' motions need the scenario's own step.

A run takes from 1 to 1e9 steps (--until 0: none, the scenario is loaded and
saved); the telemetry's rows go to its file as they are taken (a file that
will pass 1 GB is a warning before the flight) and a plot keeps a bounded
number of points of every body, so that neither grows with the run; its trace
grows to 1 GiB at most (--trace-limit), and a run whose trace would pass that
stops there, writing no output; a scenario or script line holds at most 4096
bytes, a file 16 MiB.
The same scenario and script give the same timeline, trace, telemetry and
saved scenario, byte for byte, on every run. The file formats are in
docs/reference.md, what a run writes in docs/missions.md.)";

// What the parser fills, before Options turns it into RunOptions. The numbers with a pointer
// beside them are plain doubles, whose 0 could mean "given as 0" or "not given"; the option's
// count tells the two apart. The options belong to the CLI::App, so these pointers are valid as
// long as it is.
struct RunArgs {
    kelvane::RunOptions options;
    double until = 0;
    double step = 0;
    double timeout = 0;
    std::string traceLimit = "1G";
    CLI::Option* untilGiven = nullptr;  ///< counts whether --until was given at all
    CLI::Option* stepGiven = nullptr;
    CLI::Option* timeoutGiven = nullptr;
    bool noProgress = false;
};

// Attached to each option that takes a file or folder name; numbers and sizes go without it.
const CLI::Validator NAMED = kelvane::cli::Named();

// Adds the options `kelvane run` and `kelvane check` share.
void AddRunOptions(CLI::App& sub, RunArgs& args) {
    // CLI11 stores references into args, so the caller must keep args in place until parsing is
    // over; both callers hold it in a shared_ptr for this.
    kelvane::RunOptions& o = args.options;
    sub.add_option("scenario", o.scenarioPath, "Scenario file to load")->required()->check(NAMED);
    sub.add_option("--events", o.eventsPath, "Event script: '<time> <command> [args]' lines")->check(NAMED);
    // Goes into RunArgs and not straight into the RunOptions, because the default end depends on
    // the script: the mission has to learn that no time was given.
    args.untilGiven = sub.add_option("--until", args.until,
                                     "End the run at this simulation time (s); default: 10 s after the last event, "
                                     "or 60 s without a script");
    args.stepGiven = sub.add_option("--step", args.step,
                                    "Step length (s), above 0 and at most 1e6; default: the scenario's STEP (0.01 "
                                    "without one)");
    // One value to each --modules, so that the scenario path can follow it; repeated ones add up,
    // and "--modules a --modules b" gives both folders.
    sub.add_option("--modules", o.moduleFolders,
                   "Also look for plug-ins in DIR, before <program folder>/../modules (repeatable)")
        ->type_name("DIR")
        ->expected(1)
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll)
        ->check(NAMED);
    sub.add_option("--save", o.savePath, "Write the scenario at the end of the run to FILE")->type_name("FILE")->check(NAMED);
    sub.add_option("--trace", o.tracePath, "Write every module call as JSON Lines to FILE")->type_name("FILE")->check(NAMED);
    sub.add_option("--trace-limit", args.traceLimit,
                   "Stop the run, writing nothing, when the trace would pass SIZE (default 1G; 500M, 1T...)")
        ->type_name("SIZE");
    sub.add_option("--telemetry", o.telemetryPath, "Write telemetry of every body as CSV to FILE")
        ->type_name("FILE")
        ->check(NAMED);
    sub.add_option("--plot", o.plotPath, "Draw the flight into FILE (.png or .svg)")->type_name("FILE")->check(NAMED);
    sub.add_option("--outcome", o.outcomePath,
                   "Write the focus vessel's end state and the times of the timeline's marks to FILE")
        ->type_name("FILE")
        ->check(NAMED);
    // Written straight into the RunOptions: its default is a fixed number, so nobody needs to know
    // whether the option was given.
    sub.add_option("--sample", o.sampleInterval, "Seconds between telemetry samples (default 1)");
    args.timeoutGiven = sub.add_option("--timeout", args.timeout,
                                       "Stop the plug-ins' process after SECONDS of wall clock, above 0 and at most "
                                       "1e6 (a plug-in that hangs); default: no limit")
                            ->type_name("SECONDS");
}

// The options as RunMission takes them; false with the problem.
bool Options(const RunArgs& args, kelvane::RunOptions& options, std::string& problem) {
    // Works on a copy, so the parsed arguments stay as they were; on a false return the copy may
    // be half filled and the caller drops it.
    options = args.options;
    // Tests the count, not the value: "--until 0" sets an end of 0, a run without steps, while
    // leaving the option out keeps options.until as RunOptions starts it. Step and timeout follow
    // the same rule, so a 0 given there is passed on too, not taken for a missing option.
    if (args.untilGiven->count() > 0) options.until = args.until;
    if (args.stepGiven->count() > 0) options.step = args.step;
    if (args.timeoutGiven->count() > 0) options.timeout = args.timeout;
    if (!kelvane::ParseTraceLimit(args.traceLimit, options.traceLimit, problem)) {
        // The leading option name does more than inform: FailRun recognises a command-line problem
        // by its two dashes and adds the pointer to the help.
        problem = "--trace-limit: " + problem;
        return false;
    }
    for (const std::string& folder : options.moduleFolders) {
        std::error_code ec;
        // The overload with an error code does not throw; a path that is missing, cannot be
        // examined or is a plain file is reported in the same words, and the first such folder
        // ends the checks.
        if (!std::filesystem::is_directory(folder, ec)) {
            problem = "--modules " + folder + ": no such folder";
            return false;
        }
    }
    // The bar needs both: no --no-progress, and a terminal on stderr, so that a log file that
    // takes stderr is not filled with redraws.
    options.progress = !args.noProgress && isatty(STDERR_FILENO) != 0;
    // Borrowed, not owned: std::cerr lasts as long as the program, so the pointer stays good
    // throughout the mission.
    options.warnings = &std::cerr;
    return true;
}

// Problems with the command line point to the command's help; those of a file name their file and line.
int FailRun(const std::string& command, const std::string& problem) {
    // For example "--modules x: no such folder" becomes "--modules x: no such folder (kelvane run
    // --help)", while a message that starts with a file name goes out unchanged. Problems from the
    // mission itself pass through here as well, so their first two characters decide in the same
    // way.
    const bool usage = problem.starts_with("--");
    return kelvane::cli::Fail(usage ? problem + " (kelvane " + command + " --help)" : problem);
}

kelvane::cli::Action SetupRun(CLI::App& sub) {
    auto args = std::make_shared<RunArgs>();
    sub.footer(RUN_HELP);
    AddRunOptions(sub, *args);
    sub.add_flag("--no-progress", args->noProgress, "No progress bar, even on a terminal");
    // The captured share keeps the arguments alive after SetupRun has returned, both for the
    // parser that fills them and for this call.
    return [args]() {
        kelvane::RunOptions options;
        std::string error;
        if (!Options(*args, options, error)) return FailRun("run", error);
        // Comes after the command line has been accepted and before the mission starts, so that a
        // stopping signal during the flight already meets the handlers.
        kelvane::cleanup::InstallSignalHandlers();
        if (!kelvane::RunMissionApart(options, error)) {
            // Pushes out what is still buffered for stdout before the error is reported, so that
            // the timeline so far stands ahead of it when both go to one place.
            std::cout.flush();
            return FailRun("run", error);
        }
        return 0;
    };
}

// The footer of kelvane check --help. It promises the same options as kelvane run, which holds
// because both commands take them from AddRunOptions.
constexpr const char* CHECK_HELP = R"(Reads and checks everything `kelvane run` would with the same options,
without a step and without writing a file: the scenario and the script, the
plug-ins of its classes (found and loaded, each vessel's block loaded into
its module), the step count, and every output (a regular file or a new one,
its folder there or possible to make and writable, the plot's kind, no
output the same file as an input or another output). It says what it found
on stdout; exit status 0 when the run can start, 1 with the first problem.
The plug-ins load in a child process: one that crashes, exits, throws or
passes --timeout is one line naming the plug-in, the callback and the vessel.)";

// Differs from SetupRun in its help, in calling CheckMissionApart, and in not adding
// --no-progress, so noProgress stays false here. An option added to AddRunOptions reaches both
// commands.
kelvane::cli::Action SetupCheck(CLI::App& sub) {
    auto args = std::make_shared<RunArgs>();
    sub.footer(CHECK_HELP);
    AddRunOptions(sub, *args);
    return [args]() {
        kelvane::RunOptions options;
        std::string error;
        if (!Options(*args, options, error)) return FailRun("check", error);
        // As for a run: the check also loads plug-ins in a child process, and a signal may arrive
        // while that child is at work.
        kelvane::cleanup::InstallSignalHandlers();
        if (!kelvane::CheckMissionApart(options, error)) {
            std::cout.flush();
            return FailRun("check", error);
        }
        return 0;
    };
}

}  // namespace

// The name given here must match the one SetupRun passes to FailRun, which builds the "kelvane run
// --help" hint from it; the same goes for "check" below.
KELVANE_SUBCOMMAND("run", "Fly a mission from a scenario file (see kelvane run --help)", SetupRun);
KELVANE_SUBCOMMAND("check", "Check a scenario, its script, plug-ins and outputs without flying (see kelvane check --help)",
                   SetupCheck);
