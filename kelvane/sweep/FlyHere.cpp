// The runs of a sweep on this machine: up to -j children at a time, each a
// `kelvane run` in a folder of its own, its row appended as it ends.
#include "kelvane/sweep/SweepContext.h"

#include "kelvane/outputs/Outputs.h"
#include "standin/NumberText.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>

namespace kelvane::sweep {

namespace fs = std::filesystem;

// Writes the run's scenario, and its script when the sweep has its own, into folder and builds the
// command line that flies them. The prefix goes before the file names in args only: it leads from
// where the run starts to folder, and is empty when they are the same. Run 7 then gets "run
// run-7.scn" and its options. The drawn values go back to the caller for the row.
bool WriteRunFiles(const Context& c, long long run, const std::string& folder, const std::string& prefix,
                   const std::string& outcome, std::vector<std::string>& args, std::vector<double>& drawn,
                   std::string& error) {
    drawn = c.inputs.Draws(c.seed, static_cast<std::uint64_t>(run));
    const std::string name = "run-" + std::to_string(run);
    if (!WriteFileAtomically(folder + "/" + name + ".scn", c.inputs.ScenarioText(drawn), error)) return false;
    args = {"run", prefix + name + ".scn"};
    if (c.inputs.OwnScript()) {
        if (!WriteFileAtomically(folder + "/" + name + ".events", c.inputs.ScriptText(drawn), error)) return false;
        args.insert(args.end(), {"--events", prefix + name + ".events"});
    } else if (!c.eventsPath.empty()) {
        // Passed on unchanged, so the path has to hold from the folder the run starts in.
        args.insert(args.end(), {"--events", c.eventsPath});
    }
    if (c.file.until) args.insert(args.end(), {"--until", standin::FormatDouble(*c.file.until)});
    for (const std::string& m : c.modules) args.insert(args.end(), {"--modules", m});
    args.insert(args.end(), {"--outcome", outcome, "--no-progress"});
    return true;
}

namespace {

// One run in flight. Its pid is also its process group's number, which is why signals go to -pid;
// drawn is kept until the row is written.
struct Child {
    pid_t pid = 0;
    long long run = 0;
    double deadline = 0;
    bool timedOut = false;
    std::string folder;
    std::vector<double> drawn;
};

// Ends every run still flying (its whole process group) and waits for it.
void StopAll(std::vector<Child>& running) {
    // All are signalled before the first is waited for, so they wind down side by side. Stopped
    // runs leave no row in the journal.
    for (Child& ch : running) ::kill(-ch.pid, SIGTERM);
    for (Child& ch : running) {
        int status = 0;
        while (::waitpid(ch.pid, &status, 0) < 0 && errno == EINTR) {
        }
        std::error_code ec;
        fs::remove_all(ch.folder, ec);
    }
    running.clear();
}

}  // namespace

// Flies the given runs and returns 0 when all have rows, -1 with error set, or the non-zero value
// Wait gave for a stop. One round fills the free places, waits, kills what is overdue and takes in
// what has ended. Runs that fail or crash are rows like others and do not end the sweep.
int FlyHere(const Context& c, const std::vector<long long>& runs, const std::string& journalPath,
            const std::string& workRoot, Waiting& waiting, RowStore& store, std::string& error) {
    std::error_code ec;
    fs::remove_all(workRoot, ec);
    fs::create_directories(workRoot, ec);
    if (ec) {
        error = workRoot + ": cannot make the runs' work folder (" + ec.message() + ")";
        return -1;
    }
    Journal journal;
    if (!journal.Open(journalPath, error)) return -1;
    SweepProgress progress(static_cast<long long>(runs.size()), c.options.progress);
    Tally tally;
    std::vector<Child> running;
    std::size_t next = 0;
    int result = 0;
    while ((next < runs.size() || !running.empty()) && result == 0) {
        while (running.size() < static_cast<std::size_t>(c.jobs) && next < runs.size() && !waiting.Stopped()) {
            Child ch;
            ch.run = runs[next++];
            ch.folder = workRoot + "/run-" + std::to_string(ch.run);
            std::vector<std::string> args;
            fs::create_directories(ch.folder, ec);
            if (ec || !WriteRunFiles(c, ch.run, ch.folder, "", "outcome", args, ch.drawn, error)) {
                // Otherwise WriteRunFiles has already set the error.
                if (ec) error = ch.folder + ": cannot make the run's folder (" + ec.message() + ")";
                result = -1;
                break;
            }
            ch.pid = StartChild(c.program, args, ch.folder);
            if (ch.pid < 0) {
                error = std::string("cannot start a run (") + std::strerror(errno) + ")";
                result = -1;
                break;
            }
            ch.deadline = Now() + c.options.timeout;
            running.push_back(std::move(ch));
        }
        if (result != 0) break;
        // Sleeps a quarter of a second at most, less when a deadline is nearer: with 0.1 s left to
        // one run, 0.1 s.
        double soonest = 0.25;
        for (const Child& ch : running) soonest = std::min(soonest, ch.deadline - Now());
        if (const int stop = waiting.Wait(soonest)) {
            result = stop;
            break;
        }
        // Only killed and marked here. The loop below reaps it, and the mark tells Judge that the
        // SIGKILL was the time-out's.
        for (Child& ch : running)
            if (!ch.timedOut && Now() >= ch.deadline) {
                ::kill(-ch.pid, SIGKILL);
                ch.timedOut = true;
            }
        // Takes in children until none is left that has ended, since several may end during one
        // wait.
        for (;;) {
            // Looked at before it is reaped, so that its group, which may hold
            // what the run started, is still its own when it goes with it.
            siginfo_t info{};
            // With WNOHANG the call succeeds and leaves si_pid 0 while children live but none has
            // ended; it fails when there are no children.
            if (::waitid(P_ALL, 0, &info, WEXITED | WNOHANG | WNOWAIT) != 0 || info.si_pid == 0) break;
            const pid_t pid = info.si_pid;
            ::kill(-pid, SIGKILL);
            int status = 0;
            while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
            }
            auto it = std::find_if(running.begin(), running.end(), [&](const Child& ch) { return ch.pid == pid; });
            // P_ALL also reports children that are not runs of this sweep; they are reaped and
            // passed over.
            if (it == running.end()) continue;
            // Judge needs the folder and RowLine the drawn values, so both come before the folder
            // is removed and the entry erased.
            const RunResult r = Judge(it->run, status, it->timedOut, c.options.timeout, it->folder);
            const std::string row = RowLine(r, it->drawn);
            fs::remove_all(it->folder, ec);
            running.erase(it);
            // The journal comes first: a row that could not be written is neither stored nor
            // counted, and the sweep stops.
            if (!journal.Append(row, error)) {
                result = -1;
                break;
            }
            store.Add(r.run, row);
            ++tally.done;
            if (r.ending != Ending::Ok) ++tally.failed;
            progress.Update(tally.done, tally.failed);
        }
    }
    // Empty after a full sweep; after an error or a stop it holds the runs still flying.
    StopAll(running);
    progress.Finish();
    fs::remove_all(workRoot, ec);
    fs::remove(fs::path(workRoot).parent_path(), ec);  // .work, once no other task has a folder in it
    return result;
}

}  // namespace kelvane::sweep
