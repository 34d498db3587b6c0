// A sweep on a Slurm cluster: one job array submitted through sbatch, each
// task flying a share of the runs with this same program and files (which
// the nodes must reach at the same paths) and appending its rows to a file of
// its own in the results folder; the rows collected when the job ends.
#include "kelvane/sweep/SweepContext.h"

#include "kelvane/outputs/Outputs.h"
#include "kelvane/scenario/TextLines.h"
#include "standin/NumberText.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>

namespace kelvane::sweep {

namespace fs = std::filesystem;

namespace {

// Tasks of a default array: one per this many runs, at most the largest array
// Slurm takes by default (MaxArraySize 1001).
constexpr long long kRunsPerTask = 10;
constexpr long long kMostTasks = 1000;

// Tries the PATH's folders in order and returns the first match, or an empty string when there is
// none. An empty entry means the current folder.
std::string OnPath(const std::string& program) {
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "/usr/bin:/bin";
    std::size_t start = 0;
    // With <= an empty entry after a trailing colon is still tried: for "/bin:" start reaches 5,
    // the string's size, and the current folder gets its turn.
    while (start <= dirs.size()) {
        const std::size_t end = std::min(dirs.find(':', start), dirs.size());
        const std::string dir = dirs.substr(start, end - start);
        const std::string candidate = (dir.empty() ? "." : dir) + "/" + program;
        if (::access(candidate.c_str(), X_OK) == 0) return candidate;
        start = end + 1;
    }
    return {};
}

// Each line of the part files is one row.
long long RowsWritten(const std::string& dir) {
    // This count only feeds the progress display; which runs are done is settled by reading the
    // rows themselves.
    long long rows = 0;
    std::error_code ec;
    for (const fs::directory_entry& e : fs::directory_iterator(dir, ec)) {
        const std::string name = e.path().filename().string();
        if (!name.starts_with("part-") || !name.ends_with(".csv")) continue;
        std::ifstream in(e.path(), std::ios::binary);
        rows += std::count(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>(), '\n');
    }
    return rows;
}

// Paths go through ShellWord, while Slurm's two variables are left for the node's shell to fill
// in. The runs, the seed and the module folders are written out because they are part of the
// manifest: a task started with other values would be refused by SameInputs.
std::string BatchScript(const Context& c, long long tasks) {
    std::string s = "#!/bin/sh\n"
                    "# kelvane sweep as a Slurm job array: task K flies its share of the runs not yet in\n"
                    "# the results folder and appends their rows to part-K.csv there. The program, the\n"
                    "# sweep's files and the folder must be reachable from every node, at the same paths.\n"
                    "exec " + ShellWord(c.program) + " sweep " + ShellWord(c.sweepPath) +
                    " --task \"$SLURM_ARRAY_TASK_ID\" --tasks " + std::to_string(tasks) + " --out " + ShellWord(c.dir) +
                    " --runs " + std::to_string(c.runs) + " --seed " + std::to_string(c.seed) + " --timeout " +
                    standin::FormatDouble(c.options.timeout) + " -j \"${SLURM_CPUS_PER_TASK:-1}\" --no-progress";
    for (const std::string& m : c.modules) s += " --modules " + ShellWord(m);
    return s + "\n";
}

int WaitFor(pid_t pid) {
    int status = 0;
    // A signal can interrupt the wait, which is then taken up again; another error ends it with
    // status 0.
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return status;
}

// The job's number, as sbatch --parsable printed it ("123" or "123;cluster").
std::string JobId(const std::string& folder) {
    std::ifstream in(folder + "/sbatch.out");
    std::string line;
    std::getline(in, line);
    line = line.substr(0, line.find(';'));
    // Anything but digits gives an empty string, so that a message in the file is not taken for a
    // job number.
    return !line.empty() && line.find_first_not_of("0123456789") == std::string::npos ? line : std::string();
}

}  // namespace

// Gives a task its range [from, to) of the list. One range ends by the same formula the next
// starts with, so there are no gaps or overlaps: 25 runs on 3 tasks give [0, 8), [8, 16) and [16,
// 25). `tasks` must be above 0.
std::pair<std::size_t, std::size_t> TaskShare(std::size_t runs, long long tasks, long long task) {
    const auto t = static_cast<std::size_t>(tasks), k = static_cast<std::size_t>(task);
    return {runs * k / t, runs * (k + 1) / t};
}

// Submits the job, waits for it and judges it by the rows in the folder, not by sbatch's exit
// status. Returns 0 when each of `runs` has a row, the value from Wait when stopped, and -1 with
// the error otherwise. `runs` must be the missing runs in ascending order, since each task works
// out that list for itself and takes its share by position.
int FlyOnSlurm(const Context& c, const std::vector<long long>& runs, Waiting& waiting, RowStore& store,
               std::string& error) {
    const std::string sbatch = OnPath("sbatch");
    if (sbatch.empty()) {
        error = "--slurm: no sbatch on the PATH (Slurm's client commands submit the job)";
        return -1;
    }
    const long long pending = static_cast<long long>(runs.size());
    // Without a count given, the runs are divided by kRunsPerTask and rounded up: 95 runs make (95
    // + 9) / 10 = 10 tasks, and 50000 stop at 1000. A given count is cut to the number of runs, so
    // that no task goes without one.
    const long long tasks = c.options.tasks > 0 ? std::min<long long>(c.options.tasks, pending)
                                                : std::clamp((pending + kRunsPerTask - 1) / kRunsPerTask, 1LL, kMostTasks);
    const std::string folder = c.dir + "/slurm";
    std::error_code ec;
    fs::create_directories(folder, ec);
    const std::string script = folder + "/sweep.sbatch";
    if (ec || !WriteFileAtomically(script, BatchScript(c, tasks), error)) {
        if (ec) error = folder + ": cannot make the folder (" + ec.message() + ")";
        return -1;
    }
    // With --wait sbatch lives until the job ends, so watching this one process is enough to
    // follow the job. The array counts from 0, as TaskShare does.
    std::vector<std::string> args = {"--parsable", "--wait", "--array=0-" + std::to_string(tasks - 1),
                                     "--job-name=kelvane-sweep", "--output=" + folder + "/task-%a.log"};
    // These must come before the script's path, because sbatch hands whatever follows it to the
    // script as arguments.
    for (const std::string& w : Words(c.options.slurmArgs)) args.push_back(w);
    args.push_back(script);
    const pid_t pid = StartChild(sbatch, args, folder, folder + "/sbatch.out");
    if (pid < 0) {
        error = std::string("--slurm: cannot start sbatch (") + std::strerror(errno) + ")";
        return -1;
    }
    std::cerr << "kelvane: " << pending << " runs in a job array of " << tasks << " tasks (" << script << ")\n";
    SweepProgress progress(pending, c.options.progress);
    int status = 0;
    for (;;) {
        if (const int stop = waiting.Wait(1.0)) {
            // The job goes too, not only the sbatch that waits for it.
            const std::string job = JobId(folder);
            const std::string scancel = OnPath("scancel");
            if (!job.empty() && !scancel.empty()) {
                const pid_t cancel = StartChild(scancel, {job}, folder, "/dev/null");
                if (cancel > 0) WaitFor(cancel);
            }
            ::kill(-pid, SIGTERM);
            WaitFor(pid);
            progress.Finish();
            // Rows the tasks wrote before the stop are taken in, so that they reach runs.csv and
            // need not be flown again.
            ReadAllRows(c.dir, store);
            return stop;
        }
        siginfo_t info{};
        // WNOWAIT only looks, leaving the status for WaitFor to collect. With WNOHANG the call
        // also returns 0 when nothing has ended; si_pid is then 0, hence the comparison.
        if (::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == pid) {
            status = WaitFor(pid);
            break;
        }
        // Capped so that the display cannot pass its total, whatever the number of lines in the
        // part files.
        progress.Update(std::min(RowsWritten(c.dir), pending), 0);
    }
    progress.Finish();
    ReadAllRows(c.dir, store);
    std::vector<long long> failedTasks;
    long long missing = 0;
    // Working out each share again traces a missing run back to the task that had it.
    for (long long k = 0; k < tasks; ++k) {
        const auto [from, to] = TaskShare(runs.size(), tasks, k);
        bool all = true;
        for (std::size_t i = from; i < to; ++i)
            if (!store.Has(runs[i])) ++missing, all = false;
        if (!all) failedTasks.push_back(k);
    }
    if (missing == 0) return 0;
    // Without a job number there are no task logs to point to, so the message comes from the
    // folder's stderr file.
    if (JobId(folder).empty()) {
        error = "--slurm: sbatch submitted no job: " + LastLine(folder + "/stderr");
        return -1;
    }
    error = std::to_string(missing) + " runs were not flown: task";
    error += failedTasks.size() == 1 ? " " : "s ";
    for (std::size_t i = 0; i < failedTasks.size() && i < 20; ++i) error += (i ? ", " : "") + std::to_string(failedTasks[i]);
    if (failedTasks.size() > 20) error += ", ...";
    error += " of job " + JobId(folder) + " failed or were cancelled (sbatch: " +
             (WIFEXITED(status) ? "exit status " + std::to_string(WEXITSTATUS(status)) : std::string("stopped")) +
             "; each task's log is " + folder + "/task-K.log); --resume flies them";
    return -1;
}

}  // namespace kelvane::sweep
