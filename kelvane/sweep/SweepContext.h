// What every part of a sweep works from: the options, the sweep file and its
// inputs, the program that flies the runs, and the folder of the results.
#pragma once

#include "kelvane/sweep/Rows.h"
#include "kelvane/sweep/RunInputs.h"
#include "kelvane/sweep/Sweep.h"
#include "kelvane/sweep/SweepFile.h"
#include "kelvane/sweep/Waiting.h"

#include <string>
#include <utility>
#include <vector>

namespace kelvane::sweep {

struct Context {
    SweepOptions options;
    SweepFile file;
    RunInputs inputs;
    std::string program;               ///< this program, which flies every run
    std::string sweepPath, scenarioPath, eventsPath;  ///< absolute
    std::vector<std::string> modules;  ///< absolute
    std::string dir;                   ///< absolute
    int jobs = 1;
    long long runs = 0;
    unsigned long long seed = 0;
    std::size_t columns = 0;           ///< of a row
};

/// Run i's scenario (and script, when an event's time varies) in `folder`;
/// the arguments of `kelvane run` that fly it there, its outcome into
/// `outcome`. Paths in `folder` are given as `prefix` + name.
bool WriteRunFiles(const Context& c, long long run, const std::string& folder, const std::string& prefix,
                   const std::string& outcome, std::vector<std::string>& args, std::vector<double>& drawn,
                   std::string& error);

/// Counts of rows by how their runs ended.
struct Tally {
    long long done = 0, failed = 0;
};

/// Flies `runs` on this machine, `c.jobs` at a time, each row appended to
/// `journal` and added to `store` as its run ends; work files under
/// `workRoot`. 0 when all were flown, the signal when stopped, -1 with `error`.
int FlyHere(const Context& c, const std::vector<long long>& runs, const std::string& journal,
            const std::string& workRoot, Waiting& waiting, RowStore& store, std::string& error);

/// Flies `runs` as one Slurm job array and collects the rows its tasks wrote
/// into `store`; 0, the signal when stopped, or -1 with `error` (the job
/// could not be submitted or some of its runs are missing: `error` says which).
int FlyOnSlurm(const Context& c, const std::vector<long long>& runs, Waiting& waiting, RowStore& store,
               std::string& error);

/// Task k of a job array of `tasks` flies runs [first, last) of the runs still missing.
std::pair<std::size_t, std::size_t> TaskShare(std::size_t runs, long long tasks, long long task);

/// Task `c.options.task` of a job array: its share of the runs not yet in runs.csv.
int FlyTask(const Context& c, Waiting& waiting, std::string& error);

/// The rows of runs.csv and every journal in the folder.
void ReadAllRows(const std::string& dir, RowStore& store);
/// runs.csv rewritten whole from the store, in run order; the journals then removed.
bool WriteRunsCsv(const Context& c, const RowStore& store, std::string& error);

/// A word as a shell reads it back (for commands shown to people).
std::string ShellWord(const std::string& word);

}  // namespace kelvane::sweep
