// kelvane sweep: many runs of one scenario, each with numbers drawn anew,
// flown as `kelvane run` flies them, in child processes on this machine or
// as the tasks of a Slurm job array; their outcomes in rows, a summary and
// a picture of the spread.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace kelvane::sweep {

struct SweepOptions {
    std::string sweepPath;
    std::optional<long long> runs;                ///< over the file's RUNS
    std::optional<unsigned long long> seed;       ///< over the file's SEED
    int jobs = 0;                                 ///< runs at once; 0: one per core this process may use
    std::string outDir = "sweep-out";
    std::vector<std::string> moduleFolders;
    bool resume = false;
    double timeout = 600;                         ///< s a run may take before it is ended
    bool progress = false;
    bool slurm = false;
    std::string slurmArgs;                        ///< words added to sbatch's command line
    int tasks = 0;                                ///< the job array's size; 0: one task per 10 runs
    int task = -1;                                ///< this process is task `task` of `tasks` (in the job array)
    long long writeRun = -1;                      ///< only write this run's files and the command that flies it
};

/// The exit status: 0 when every run ended well, 1 when one did not (or on
/// a problem, said on stderr), 128 + signal when stopped.
int RunSweep(const SweepOptions& options);

}  // namespace kelvane::sweep
