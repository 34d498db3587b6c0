// kelvane sweep: many varied runs of one scenario, here or on Slurm.
#include "kelvane/cli/Subcommand.h"
#include "kelvane/sweep/Sweep.h"

#include <unistd.h>

#include <memory>

namespace {

// The messages of the action below send the user to this text, so a change to the options or their
// limits has to be made here too.
constexpr const char* SWEEP_HELP = R"(Flies a scenario many times, each run with numbers drawn anew (the pad a
little off, the propellant load a few per cent short, an event late), and
shows the spread of the outcomes. The sweep file, paths relative to it:

  SCENARIO launch.scn          the scenario every run starts from
  EVENTS launch.events         its event script (optional)
  UNTIL 700                    the end of each run (s; default as kelvane run's)
  RUNS 200                     how many runs (--runs overrides; default 100)
  SEED 11                      the draws' seed (--seed overrides; default 1)
  VARY Kite POS 0 normal 0 50  a number on a vessel's line: vessel, key, the
                               number's index among the words after the key
                               (left out: 0), its distribution
  VARY Kite PROPELLANT uniform 0.97 1
  VARY EVENT 12 normal 590 0.5 0 1000   the time of the event on line 12 of
                               the script; 'normal MEAN SD LO HI' is cut to
                               [LO, HI] (drawn again until inside)

Runs are numbered from 0. Run i's numbers depend on the seed and i alone;
each run is its scenario with them written in, flown by `kelvane run` in a
child process (its timeline thrown away), so a run that crashes or hangs
(--timeout) is a row and the sweep goes on. --write-run I writes run I's
files and prints the `kelvane run` command that flies it again, with the
same outcomes as its row.

DIR/runs.csv has a row per run in run order: run, status (ok, error: ...,
crash SIGSEGV, timeout), the drawn numbers, then the focus vessel at the
end (periapsis_km, apoapsis_km, inclination_deg, altitude_km, speed_mps,
mass_kg) and the times of the timeline's milestones the run had, every
number in its shortest text that reads back as the same double; the rows
are the same whatever -j and wherever the runs flew. DIR/summary.txt has
each column's mean, standard deviation and 1/5/50/95/99 % points over the
runs that ended well, and the count of each status; DIR/sweep.png the
histograms and each varied number against the main outcomes. The exit
status is 1 when a run did not end well.

Ctrl-C stops the runs in flight and keeps the rows of those that ended;
--resume flies only the runs not yet in DIR, and refuses when the sweep
file, the scenario, the script, the plug-ins, the program or --runs,
--seed, --modules are not those of the rows there (DIR/sweep.manifest).

--slurm submits the runs as one Slurm job array through sbatch and waits
for it (--slurm-args adds words to sbatch's command line: a partition, an
account, --cpus-per-task=8, a time limit). Every task runs this same
program on the same files and writes to DIR, so all of them must be
reachable from the nodes at the same paths (a shared file system). The
rows come out as a sweep on this machine gives them; the runs of a task
that failed or was cancelled are named and fly with --resume. --task and
--tasks are what each task of the array is given.)";

// Runs before the command line is parsed: it only ties options to variables, and the checks wait
// in the returned action, which runs after parsing. CLI11 keeps references to these variables, so
// they live on the heap, where the action's shared pointers hold them after this function has
// returned.
kelvane::cli::Action SetupSweep(CLI::App& sub) {
    auto o = std::make_shared<kelvane::sweep::SweepOptions>();
    // --runs and --seed are parsed into holders of their own, so that o->runs and o->seed stay
    // untouched unless the option was given.
    auto runs = std::make_shared<long long>(0);
    auto seed = std::make_shared<unsigned long long>(0);
    auto noProgress = std::make_shared<bool>(false);
    sub.footer(SWEEP_HELP);
    sub.add_option("sweep", o->sweepPath, "Sweep file")->required();
    // The Option pointers are kept for their count(), which tells an option given from one left
    // out. The value alone could not: `--seed 0` leaves the holder at the 0 it started with.
    CLI::Option* runsGiven = sub.add_option("--runs", *runs, "How many runs (over the file's RUNS)");
    CLI::Option* seedGiven = sub.add_option("--seed", *seed, "The draws' seed (over the file's SEED)");
    sub.add_option("-j,--jobs", o->jobs, "Runs at once on this machine (default: one per core)");
    sub.add_option("--out", o->outDir, "Folder of the results (default sweep-out)")->type_name("DIR");
    // One folder for each --modules; TakeAll gathers the repeats, which expected(1) would
    // otherwise have CLI11 refuse.
    sub.add_option("--modules", o->moduleFolders, "Also look for plug-ins in DIR (repeatable), as kelvane run")
        ->type_name("DIR")
        ->expected(1)
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
    sub.add_flag("--resume", o->resume, "Fly only the runs not yet in DIR");
    sub.add_option("--timeout", o->timeout, "Seconds a run may take before it is ended as a time-out (default 600)");
    sub.add_flag("--slurm", o->slurm, "Fly the runs as a Slurm job array (sbatch)");
    sub.add_option("--slurm-args", o->slurmArgs, "Words for sbatch's command line, split at blanks");
    sub.add_option("--tasks", o->tasks, "The job array's tasks (default: one per 10 runs, at most 1000)");
    sub.add_option("--task", o->task, "For Slurm: this process is task K of --tasks")->type_name("K");
    sub.add_option("--write-run", o->writeRun, "Write run I's files in DIR/run-I and print the command that flies it")
        ->type_name("I");
    sub.add_flag("--no-progress", *noProgress, "No progress bar, even on a terminal");
    // Captures by copy, since the locals are gone when this runs. The two Option pointers belong
    // to `sub`, so the action must run while the CLI11 app still exists.
    return [=]() {
        // required() only asks for a word to be there, and "" is one: `kelvane sweep "$FILE"` with
        // FILE unset gets this far.
        if (o->sweepPath.empty()) return kelvane::cli::Fail("the sweep file's name is empty (kelvane sweep --help)");
        if (o->outDir.empty()) return kelvane::cli::Fail("--out: an empty name (kelvane sweep --help)");
        // With RUNS 200 in the file, `--runs 50` sets o->runs to 50; without --runs nothing is set
        // here and the file's 200 can stand. The seed works the same way.
        if (runsGiven->count() > 0) o->runs = *runs;
        if (seedGiven->count() > 0) o->seed = *seed;
        // --slurm submits the array and --task is one process inside it, so the two exclude each
        // other. Task 0 is a real task, hence >= 0: `--task 0` alone passes, `--slurm --task 0`
        // does not.
        if (o->slurm && o->task >= 0) return kelvane::cli::Fail("--slurm and --task: a task flies here, in its job");
        if ((o->slurm || o->task >= 0) && o->writeRun >= 0)
            return kelvane::cli::Fail("--write-run writes one run's files; it flies nothing (kelvane sweep --help)");
        // -1 stands for not given in writeRun and task, and 0 does in tasks. Anything lower ends
        // here: `--slurm --task -2` slips past the checks above, which look for 0 or more, and is
        // refused by this one.
        if (o->writeRun < -1 || (o->task < -1) || o->tasks < 0)
            return kelvane::cli::Fail("--write-run, --task and --tasks take 0 or more (kelvane sweep --help)");
        // The bar needs a terminal on stderr, so sending stderr to a file turns it off even
        // without --no-progress.
        o->progress = !*noProgress && isatty(STDERR_FILENO) != 0;
        return kelvane::sweep::RunSweep(*o);
    };
}

}  // namespace

// A static object whose constructor stores SetupSweep in the list without calling it. Its name is
// made from the line number, and `static` keeps it to this file, so another file may register on
// the same line number.
KELVANE_SUBCOMMAND("sweep", "Fly a scenario many times with varied numbers, here or on Slurm (see kelvane sweep --help)",
                   SetupSweep);
