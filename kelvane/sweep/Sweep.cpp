// kelvane sweep as a whole: the sweep file and its inputs read and checked,
// the results folder taken (or resumed), the runs flown here or on Slurm,
// and the rows, the summary and the picture written.
#include "kelvane/sweep/Sweep.h"

#include "kelvane/outputs/Outputs.h"
#include "kelvane/plugins/PluginLoader.h"
#include "kelvane/sweep/Manifest.h"
#include "kelvane/sweep/Outcome.h"
#include "kelvane/sweep/SweepContext.h"
#include "kelvane/sweep/SweepPicture.h"
#include "kelvane/sweep/Summary.h"
#include "kelvane/scenario/ScenarioFile.h"
#include "standin/Echo.h"
#include "standin/NumberText.h"

#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <iterator>

namespace kelvane::sweep {

namespace fs = std::filesystem;

namespace {

constexpr const char* kRunsCsv = "runs.csv";
constexpr const char* kManifest = "sweep.manifest";
constexpr const char* kSummary = "summary.txt";
constexpr const char* kPicture = "sweep.png";
// The most failed runs the closing report names one by one; runs.csv has them all.
constexpr long long kMostNamed = 100;

int Fail(const std::string& problem) {
    std::cerr << "kelvane: " << standin::EchoMessage(problem) << '\n';
    return 1;
}

// The path is tidied as text, without following links, and comes back as given if it cannot be
// made absolute. The batch script and the manifest need absolute paths, since neither may depend
// on the folder a command is started in.
std::string Absolute(const std::string& path) {
    std::error_code ec;
    const fs::path p = fs::absolute(path, ec);
    return ec ? path : p.lexically_normal().string();
}

// Counts the cores this process may use, which can be fewer than the machine has, and falls back
// to the cores online when that cannot be read. The result is at least 1.
int Cores() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (::sched_getaffinity(0, sizeof set, &set) == 0) return std::max(1, CPU_COUNT(&set));
    return static_cast<int>(std::max(1L, ::sysconf(_SC_NPROCESSORS_ONLN)));
}

// Fills the context for all modes and writes nothing itself, so a refused option leaves the
// results folder as it was. The sweep file is read first, because the runs, the seed and the
// inputs' paths come from it.
bool Prepare(const SweepOptions& options, Context& c, std::string& error) {
    c.options = options;
    if (!ReadSweepFile(options.sweepPath, c.file, error)) return false;
    // A number given as an option goes before the sweep file's own.
    c.runs = options.runs.value_or(c.file.runs);
    c.seed = options.seed.value_or(c.file.seed);
    if (c.runs < 1 || c.runs > MAX_RUNS) {
        error = "--runs: a sweep flies from 1 to 1000000 runs";
        return false;
    }
    // Put as a negated range so that NaN is refused too: each comparison with it is false.
    if (!(options.timeout > 0 && options.timeout <= 1e6)) {
        error = "--timeout: a run's time-out is above 0 s and at most 1e6 s";
        return false;
    }
    if (options.jobs < 0 || options.jobs > 4096) {
        error = "-j: from 1 to 4096 runs at once (0: one per core)";
        return false;
    }
    for (const std::string& m : options.moduleFolders) {
        std::error_code ec;
        if (!fs::is_directory(m, ec)) {
            error = "--modules " + m + ": no such folder";
            return false;
        }
        c.modules.push_back(Absolute(m));
    }
    // The inputs keep a pointer to c.file, so the context must stay in place from here on; a copy
    // would still refer to the first one's sweep file.
    if (!c.inputs.Load(c.file, error)) return false;
    c.sweepPath = Absolute(c.file.path);
    c.scenarioPath = Absolute(c.file.scenarioPath);
    c.eventsPath = c.file.eventsPath.empty() ? "" : Absolute(c.file.eventsPath);
    c.dir = Absolute(options.outDir);
    c.jobs = options.jobs > 0 ? options.jobs : Cores();
    // Must equal the number of fields Header writes, because RowStore drops rows of another width.
    // With 2 VARYs it is 2 + 2 + 6 + 5 = 15.
    c.columns = 2 + c.file.varies.size() + std::size(OUTCOME_COLUMNS) + std::size(MILESTONES);
    std::error_code ec;
    // On Linux this link leads to the running program's file, whose path goes into the batch
    // script, the manifest and the command WriteRun prints.
    c.program = fs::read_symlink("/proc/self/exe", ec).string();
    if (ec) {
        error = "cannot find this program's own file (/proc/self/exe: " + ec.message() + ")";
        return false;
    }
    return true;
}

// Everything the rows depend on: the files with their hashes, and the options that shape them.
Manifest MakeManifest(const Context& c) {
    Manifest m;
    m.File("sweep-file", c.sweepPath);
    m.File("scenario", c.scenarioPath);
    if (!c.eventsPath.empty()) m.File("script", c.eventsPath);
    m.File("program", c.program);
    // The folders given as options stand ahead of the default one. Only plug-ins for the
    // scenario's classes are listed, and a class without one adds no entry.
    std::vector<std::string> folders = c.modules;
    folders.push_back(DefaultModulesFolder());
    for (const std::string& cls : c.inputs.Classes()) {
        const std::string path = FindPlugin(cls, folders);
        if (!path.empty()) m.File("plug-in:" + cls, Absolute(path));
    }
    // The time-out, the jobs at once and the number of tasks are left out, so a sweep can be
    // resumed with other values for them.
    m.Option("--runs", std::to_string(c.runs));
    m.Option("--seed", std::to_string(c.seed));
    std::string modules;
    for (const std::string& f : c.modules) modules += (modules.empty() ? "" : " ") + f;
    m.Option("--modules", modules.empty() ? "none" : modules);
    return m;
}

// The manifest in the folder must be the one of these inputs.
bool SameInputs(const Context& c, const std::string& what, std::string& error) {
    std::string text, ignored;
    Manifest then;
    const std::string path = c.dir + "/" + kManifest;
    if (!ReadTextFile(path, text, ignored) || !ParseManifest(text, then)) {
        error = what + ": " + path + " is missing or damaged: the runs there cannot be told apart from others";
        return false;
    }
    // The second manifest is made from the files as they are now, so an input edited since the
    // first runs shows up as a difference.
    const std::vector<std::string> differ = Differences(then, MakeManifest(c));
    if (differ.empty()) return true;
    error = what + ": the runs in " + c.dir + " were flown from other inputs; differs: ";
    for (std::size_t i = 0; i < differ.size(); ++i) error += (i ? "; " : "") + differ[i];
    return false;
}

// One sweep at a time in a folder: a second one is refused, not interleaved.
// The lock is on the folder itself, so that it leaves no file behind.
bool LockFolder(const std::string& dir, int& fd, std::string& error) {
    fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // LOCK_NB makes a second sweep fail at once instead of waiting. The lock lasts as long as the
    // descriptor is open, so the caller must not close fd while it works in the folder; RunSweep
    // holds it until the process ends.
    if (fd < 0 || ::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        error = dir + ": another sweep is using this folder (" + std::strerror(errno) + ")";
        return false;
    }
    return true;
}

Table ReadTable(const Context& c, const RowStore& store) {
    Table t;
    // The line end is cut from the header and from each row, since SplitCsv would leave it in the
    // last field.
    t.columns = SplitCsv(Header(c.file).substr(0, Header(c.file).size() - 1));
    for (const auto& [run, line] : store.Rows()) t.rows.push_back(SplitCsv(line.substr(0, line.size() - 1)));
    return t;
}

std::string Title(const Context& c) {
    return "kelvane sweep " + c.file.path + ": " + std::to_string(c.runs) + " runs, seed " + std::to_string(c.seed);
}

// runs.csv, the summary and the picture; then the closing lines.
int Finish(const Context& c, const RowStore& store, int stopped) {
    std::string error;
    // The rows come first: if the summary fails after this, runs.csv is already complete.
    if (!WriteRunsCsv(c, store, error)) return Fail(error);
    const Table table = ReadTable(c, store);
    if (!WriteFileAtomically(c.dir + "/" + kSummary, SummaryText(table, 2, Title(c)), error)) return Fail(error);
    std::string pictureProblem;
    // Columns 0 and 1 are the run and its status, so 2 is the first drawn number and 2 plus the
    // number of VARYs the first outcome column: 5 with 3 VARYs. A picture that cannot be made only
    // brings a warning, unlike the two files above.
    const bool picture = WriteSweepPicture(c.dir + "/" + kPicture, table, 2, 2 + c.file.varies.size(), Title(c),
                                           pictureProblem);
    long long ok = 0, failed = 0, crashed = 0, timedOut = 0;
    for (const std::vector<std::string>& r : table.rows) {
        const std::string& s = r[1];
        // Whatever is not "ok", a crash or a time-out falls under failed, so the four counts add
        // up to the number of rows.
        if (s == "ok") ++ok;
        else if (s.starts_with("crash")) ++crashed;
        else if (s == "timeout") ++timedOut;
        else ++failed;
    }
    const long long missing = c.runs - static_cast<long long>(table.rows.size());
    std::cout << "kelvane sweep: " << table.rows.size() << " of " << c.runs << " runs: " << ok << " ok, " << failed
              << " failed, " << crashed << " crashed, " << timedOut << " timed out"
              << (missing > 0 ? ", " + std::to_string(missing) + " not flown" : "") << "; " << c.dir << "/" << kRunsCsv
              << ", " << kSummary << (picture ? std::string(", ") + kPicture : "") << '\n';
    if (!picture) std::cerr << "kelvane: warning: no picture: " << pictureProblem << '\n';
    long long named = 0;
    for (const std::vector<std::string>& r : table.rows) {
        if (r[1] == "ok") continue;
        // With 130 runs that did not end well, 100 are named and the closing line speaks of 30
        // more.
        if (++named > kMostNamed) {
            std::cout << "... and " << (failed + crashed + timedOut - kMostNamed) << " more failed runs (see runs.csv)\n";
            break;
        }
        std::cout << "run " << r[0] << ": " << r[1] << '\n';
    }
    if (failed + crashed + timedOut > 0)
        std::cout << "kelvane sweep " << ShellWord(c.options.sweepPath) << " --write-run N --out " << ShellWord(c.options.outDir)
                  << " writes run N's scenario and the command that flies it again\n";
    if (missing > 0)
        std::cout << missing << " runs were not flown: kelvane sweep " << ShellWord(c.options.sweepPath) << " --resume --out "
                  << ShellWord(c.options.outDir) << " flies them\n";
    // RunSweep may end the process by a signal right after this, which would lose text still held
    // in the stream's buffer.
    std::cout.flush();
    // A stop goes before the results. Otherwise 0 means that every run has an "ok" row; one failed
    // or missing run is enough for 1.
    if (stopped != 0) return 128 + stopped;
    return ok == c.runs ? 0 : 1;
}

// Prepares a single run for flying by hand: it writes the run's files into a folder of its own,
// then prints the drawn numbers and the command. It takes no lock and adds no row. RunSweep calls
// it only with a run number of 0 or more, so just the upper end is checked.
int WriteRun(const Context& c) {
    const long long run = c.options.writeRun;
    if (run >= c.runs) return Fail("--write-run: the sweep has runs 0 to " + std::to_string(c.runs - 1));
    // Against rows there, the run's files must be those its row was flown from.
    std::error_code ec;
    std::string error;
    if (fs::exists(c.dir + "/" + kManifest, ec) && !SameInputs(c, "--write-run", error)) return Fail(error);
    const std::string folder = c.dir + "/run-" + std::to_string(run);
    fs::create_directories(folder, ec);
    if (ec) return Fail(folder + ": cannot make the folder (" + ec.message() + ")");
    std::vector<std::string> args;
    std::vector<double> drawn;
    if (!WriteRunFiles(c, run, folder, folder + "/", folder + "/outcome", args, drawn, error)) return Fail(error);
    std::cout << "run " << run << ":";
    for (std::size_t i = 0; i < drawn.size(); ++i)
        std::cout << " " << c.file.varies[i].Column() << " " << standin::FormatDouble(drawn[i]);
    // The command is quoted word by word, so that it can be pasted into a shell as it stands.
    std::cout << "\n" << ShellWord(c.program);
    for (const std::string& a : args) std::cout << " " << ShellWord(a);
    std::cout << '\n';
    return 0;
}

}  // namespace

// A word made only of the listed characters stays bare; others go in single quotes. A quote inside
// closes them, adds an escaped quote and opens them again: it's becomes 'it'\''s'. An empty word
// becomes '', or the shell would lose it as an argument.
std::string ShellWord(const std::string& word) {
    if (!word.empty() && word.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789-_./=:+,@%") ==
                             std::string::npos)
        return word;
    std::string q = "'";
    for (char ch : word) q += ch == '\'' ? std::string("'\\''") : std::string(1, ch);
    return q + "'";
}

// Adds the rows of runs.csv and then those of the journals. A row already in the store stays, so
// runs.csv goes before a journal for the same run. Sorting the names makes the result independent
// of the order the folder lists them in; it goes by text, so part-10 comes before part-2.
void ReadAllRows(const std::string& dir, RowStore& store) {
    store.ReadFile(dir + "/" + kRunsCsv, true);
    std::error_code ec;
    std::vector<std::string> parts;
    for (const fs::directory_entry& e : fs::directory_iterator(dir, ec)) {
        const std::string name = e.path().filename().string();
        if (name.starts_with("part-") && name.ends_with(".csv")) parts.push_back(e.path().string());
    }
    std::sort(parts.begin(), parts.end());
    for (const std::string& p : parts) store.ReadFile(p, false);
}

// Writes the rows in run order and only then removes the journals, so a kill in between leaves
// some rows twice, which ReadAllRows settles, rather than losing them. The store must already hold
// the journals' rows, or removing the files would lose them.
bool WriteRunsCsv(const Context& c, const RowStore& store, std::string& error) {
    std::string text = Header(c.file);
    for (const auto& [run, line] : store.Rows()) text += line;
    if (!WriteFileAtomically(c.dir + "/" + kRunsCsv, text, error)) return false;
    std::error_code ec;
    for (const fs::directory_entry& e : fs::directory_iterator(c.dir, ec)) {
        const std::string name = e.path().filename().string();
        if (name.starts_with("part-") && name.ends_with(".csv")) fs::remove(e.path(), ec);
    }
    return true;
}

// Flies one task's share on its node, into the task's own part file. Returns a negative value with
// the error set, 0 when done, or a positive value when stopped, which RunSweep adds to 128 for the
// exit status.
int FlyTask(const Context& c, Waiting& waiting, std::string& error) {
    const long long tasks = c.options.tasks, task = c.options.task;
    if (tasks < 1 || task >= tasks) {
        error = "--task: task " + std::to_string(task) + " of " + std::to_string(tasks) + " (from 0 to --tasks less 1)";
        return -1;
    }
    const std::string what = "task " + std::to_string(task);
    // The node reads the files for itself, so they are compared with the manifest the submitting
    // sweep wrote; after an edit in between, the task refuses to fly.
    if (!SameInputs(c, what, error)) return -1;
    // The runs still missing when the job was submitted: the submitting
    // sweep leaves runs.csv alone until the job ends, so every task sees the same.
    RowStore done(c.columns, c.runs);
    done.ReadFile(c.dir + "/" + kRunsCsv, true);
    const std::vector<long long> missing = done.Missing();
    // The share goes by position in the list, not by run number: if runs 3, 5, 8 and 9 are
    // missing, task 1 of 2 gets positions [2, 4), that is runs 8 and 9.
    const auto [from, to] = TaskShare(missing.size(), tasks, task);
    // A task flown again (requeued) keeps the whole rows it wrote before and flies the rest.
    const std::string part = c.dir + "/part-" + std::to_string(task) + ".csv";
    RowStore mine(c.columns, c.runs);
    mine.ReadFile(part, false);
    // A line cut off at the end must go before more is appended, or the next row would run on from
    // it and be spoilt as well. The file is therefore rewritten with its whole rows only.
    if (mine.Dropped() > 0) {
        std::string text;
        for (const auto& [run, line] : mine.Rows()) text += line;
        if (!WriteFileAtomically(part, text, error)) return -1;
    }
    std::vector<long long> todo;
    for (std::size_t i = from; i < to; ++i)
        if (!mine.Has(missing[i])) todo.push_back(missing[i]);
    return FlyHere(c, todo, part, c.dir + "/.work/task-" + std::to_string(task), waiting, mine, error);
}

int RunSweep(const SweepOptions& options) {
    Context c;
    std::string error;
    if (!Prepare(options, c, error)) return Fail(error);
    if (options.writeRun >= 0) return WriteRun(c);
    Waiting waiting;
    // Tasks turn off before the lock, which the submitting sweep holds while it waits for its job.
    // They also leave the manifest and runs.csv as they find them.
    if (options.task >= 0) {
        const int r = FlyTask(c, waiting, error);
        if (r < 0) return Fail(error);
        return r == 0 ? 0 : 128 + r;
    }

    std::error_code ec;
    fs::create_directories(c.dir, ec);
    if (ec) return Fail(c.dir + ": cannot make the folder (" + ec.message() + ")");
    int lock = -1;
    // The lock comes before the look for an earlier sweep, so that two started together cannot
    // both find the folder free.
    if (!LockFolder(c.dir, lock, error)) return Fail(error);
    // Either file marks the folder as taken. With runs.csv but no manifest even --resume is
    // refused, as SameInputs has nothing to compare.
    const bool there = fs::exists(c.dir + "/" + kManifest, ec) || fs::exists(c.dir + "/" + kRunsCsv, ec);
    if (there && !options.resume)
        return Fail(c.dir + " holds a sweep already: --resume goes on with it, --out names another folder");
    if (there && !SameInputs(c, "--resume", error)) return Fail(error);
    // Must be in place before anything flies, because each task checks its inputs against it.
    if (!WriteFileAtomically(c.dir + "/" + kManifest, MakeManifest(c).Text(), error)) return Fail(error);

    RowStore store(c.columns, c.runs);
    ReadAllRows(c.dir, store);
    if (store.Dropped() > 0)
        std::cerr << "kelvane: " << store.Dropped() << (store.Dropped() == 1 ? " row" : " rows")
                  << " cut off before its end dropped: the run flies again\n";
    // Rows left in journals by a stopped sweep move into runs.csv before new runs start. Tasks
    // work out the missing runs from that file alone, so it must agree with `pending` when the job
    // is submitted.
    if (!WriteRunsCsv(c, store, error)) return Fail(error);
    const std::vector<long long> pending = store.Missing();
    if (options.resume && there)
        std::cerr << "kelvane: " << store.Rows().size() << " runs in " << c.dir << " already, " << pending.size()
                  << " to fly\n";

    int stopped = 0;
    if (!pending.empty()) {
        const int r = options.slurm ? FlyOnSlurm(c, pending, waiting, store, error)
                                    : FlyHere(c, pending, c.dir + "/part-local.csv", c.dir + "/.work/local", waiting,
                                              store, error);
        if (r < 0) {
            // Rows that came in before the failure are saved first; `kept` takes any second
            // problem, so that the first is the one reported. A Slurm sweep with rows to show goes
            // on to Finish, which tells how many runs are missing and returns 1.
            std::string kept;
            WriteRunsCsv(c, store, kept);
            if (!options.slurm || store.Rows().empty()) return Fail(error);
            std::cerr << "kelvane: " << standin::EchoMessage(error) << '\n';
        }
        stopped = r > 0 ? r : 0;
    }
    const int status = Finish(c, store, stopped);
    if (stopped != 0) {
        // Ended as a stopped `kelvane run` ends, by the signal itself: a shell sees 128 + signal.
        ::signal(stopped, SIG_DFL);
        // A signal raised while blocked would only stay pending, so it is unblocked first.
        sigset_t set;
        sigemptyset(&set);
        sigaddset(&set, stopped);
        ::sigprocmask(SIG_UNBLOCK, &set, nullptr);
        ::raise(stopped);
    }
    return status;
}

}  // namespace kelvane::sweep
