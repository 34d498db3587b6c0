// The pieces of a sweep: the draws, how a finished run is judged, the rows
// as CSV and as read back after a hard kill, the spread, the manifest.
#include "Program.h"

#include "kelvane/sweep/Draws.h"
#include "kelvane/sweep/Flight.h"
#include "kelvane/sweep/Manifest.h"
#include "kelvane/sweep/Rows.h"
#include "kelvane/sweep/Summary.h"

#include <sys/wait.h>

#include <cmath>
#include <csignal>
#include <limits>

using namespace kelvane::sweep;
namespace fs = std::filesystem;

namespace {

// For a normal distribution `a` is the mean and `b` the deviation; the default bounds leave it
// uncut.
Vary Normal(double mean, double sd, double lo = -std::numeric_limits<double>::infinity(),
            double hi = std::numeric_limits<double>::infinity()) {
    Vary v;
    v.distribution = Distribution::Normal;
    v.a = mean;
    v.b = sd;
    v.lo = lo;
    v.hi = hi;
    return v;
}

TEST(SweepDraws, EachRunsNumbersComeFromTheSeedTheRunAndTheVaryAlone) {
    // The same (seed, run, vary) gives the same number whatever was drawn before it.
    const double first = Uniform01(11, 17, 2, 0);
    // The loop draws run 17 once more among the others, so a generator that kept state between
    // calls would give itself away in the next check.
    for (int run = 0; run < 100; ++run) Uniform01(11, static_cast<std::uint64_t>(run), 2, 0);
    EXPECT_EQ(Uniform01(11, 17, 2, 0), first);
    // Any of the four changed gives another.
    EXPECT_NE(Uniform01(12, 17, 2, 0), first);
    EXPECT_NE(Uniform01(11, 18, 2, 0), first);
    EXPECT_NE(Uniform01(11, 17, 3, 0), first);
    EXPECT_NE(Uniform01(11, 17, 2, 1), first);
}

TEST(SweepDraws, DistributionsHaveTheirMomentsAndBounds) {
    constexpr int n = 20000;
    // The distribution is left at its default, which the checks below need to be uniform, with `a`
    // and `b` as its two ends.
    Vary u;
    u.a = 0.97;
    u.b = 1;
    double sum = 0, squares = 0, lowest = 1e9, highest = -1e9;
    for (int i = 0; i < n; ++i) {
        // The loop counter stands in for the run number. The seed is fixed, so the sample is the
        // same at each execution and the tolerances cannot fail by chance now and then. The last
        // argument, 0, 1 or 2, gives each of the three samples numbers of its own.
        const double x = Draw(u, 5, static_cast<std::uint64_t>(i), 0);
        lowest = std::min(lowest, x), highest = std::max(highest, x);
        sum += x;
    }
    EXPECT_GE(lowest, 0.97);
    EXPECT_LE(highest, 1.0);
    // Five standard errors of the mean: a uniform range of 0.03 has deviation 0.03 / sqrt(12) =
    // 0.00866, and over 20000 draws that gives about 0.0003.
    EXPECT_NEAR(sum / n, 0.985, 0.03 / std::sqrt(12.0) / std::sqrt(n) * 5);

    sum = 0;
    const Vary normal = Normal(590, 2);
    for (int i = 0; i < n; ++i) {
        const double x = Draw(normal, 5, static_cast<std::uint64_t>(i), 1);
        sum += x;
        squares += (x - 590) * (x - 590);
    }
    EXPECT_NEAR(sum / n, 590, 2 / std::sqrt(n) * 5);
    // The squares are taken about the true mean 590, so they are divided by n, not n - 1. The
    // deviation's own standard error is 2 / sqrt(2n) = 0.01, so 0.05 is five of them.
    EXPECT_NEAR(std::sqrt(squares / n), 2, 0.05);

    // Cut to [590, 591] from N(590.5, 0.3): inside, and symmetric about its middle.
    const Vary cut = Normal(590.5, 0.3, 590, 591);
    int above = 0;
    for (int i = 0; i < n; ++i) {
        const double x = Draw(cut, 5, static_cast<std::uint64_t>(i), 2);
        ASSERT_GE(x, 590);
        ASSERT_LE(x, 591);
        above += x > 590.5;
    }
    // The count above the middle is binomial with one half: deviation sqrt(20000 / 4) = 70.7, so
    // up to about 354 away from 10000 passes.
    EXPECT_NEAR(above, n / 2, 5 * std::sqrt(n / 4.0));
}

class JudgedRun : public ProgramDir {
protected:
    // Lays out a run's folder as Judge reads it, with the messages in "stderr" and the results in
    // "outcome". An empty `outcome` means no such file, not an empty one.
    RunResult Judged(int waitStatus, const std::string& stderrText, const std::string& outcome = "", bool timedOut = false) {
        Write("stderr", stderrText);
        // One test judges several runs in the same folder, so the outcome of the run before must
        // go, or the case without one would find it. Removing a file that is not there is no
        // error.
        fs::remove(dir / "outcome");
        if (!outcome.empty()) Write("outcome", outcome);
        return Judge(7, waitStatus, timedOut, 30, dir.string());
    }
};

TEST_F(JudgedRun, StatusFromTheExitTheSignalTheMessageAndTheClock) {
    const std::string outcome =
        "vessel Kite\ntime_s 700\nperiapsis_km 24.5\napoapsis_km 251\ninclination_deg 90\naltitude_km 125\n"
        "speed_mps 7840.5\nmass_kg 124326\nmark 5 ignition\nmark 132.01 SRB separation\nmark 140 Kite-Tank created\n"
        "mark 150 ignition\n";
    const RunResult ok = Judged(0, "kelvane: warning: an event after the end\n", outcome);
    EXPECT_EQ(ok.ending, Ending::Ok);
    EXPECT_EQ(ok.status, "ok");
    // Six flight numbers come first, without time_s, then five cells for marks. Of the two
    // ignitions the first counts, 5 and not 150; the tank's creation has no cell, and marks that
    // never came stay empty.
    EXPECT_EQ(ok.cells, (std::vector<std::string>{"24.5", "251", "90", "125", "7840.5", "124326", "5", "132.01", "", "", ""}));

    const RunResult signalled = Judged(SIGSEGV, "");  // a wait status of a child ended by the signal
    EXPECT_EQ(signalled.ending, Ending::Crashed);
    EXPECT_EQ(signalled.status, "crash SIGSEGV");
    // A run without results still fills all 11 cells with blanks, so its row is as wide as the
    // others.
    EXPECT_EQ(signalled.cells, std::vector<std::string>(11, ""));

    // A run that flies its plug-ins apart says which crashed, and ends with status 1.
    const RunResult told = Judged(
        1 << 8, "kelvane: plug-in libX.so crashed (SIGBUS) in kvcTimestep of vessel F at 12.340 s; no output written\n");
    // The wait status 1 << 8 is a plain exit with status 1; the crash and its signal are read from
    // the message.
    EXPECT_EQ(told.ending, Ending::Crashed);
    EXPECT_EQ(told.status, "crash SIGBUS");
    EXPECT_NE(told.reason.find("in kvcTimestep of vessel F"), std::string::npos);

    // The same wait status as above, but the message tells of no crash, so it is an error: the
    // status keeps the text and drops the "kelvane: " before it.
    const RunResult failed = Judged(1 << 8, "kelvane: run-7.scn:3: 'POS' needs three numbers\n");
    EXPECT_EQ(failed.ending, Ending::Failed);
    EXPECT_EQ(failed.status, "error: run-7.scn:3: 'POS' needs three numbers");

    // Exit status 0 alone is not enough for "ok".
    const RunResult noOutcome = Judged(0, "");
    EXPECT_EQ(noOutcome.status, "error: the run wrote no outcome");

    // The wait status says SIGKILL, yet the time-out flag goes first, so the run is not counted as
    // a crash.
    const RunResult late = Judged(SIGKILL, "", "", true);
    EXPECT_EQ(late.ending, Ending::TimedOut);
    EXPECT_EQ(late.status, "timeout");
}

TEST(SweepRows, FieldsQuotedOnlyWhenTheyMustBeAndReadBack) {
    EXPECT_EQ(CsvField("crash SIGSEGV"), "crash SIGSEGV");
    // The comma and the quotes force quoting, and each inner quote is doubled; the blank in the
    // field above does not.
    EXPECT_EQ(CsvField("error: a, b \"c\""), "\"error: a, b \"\"c\"\"\"");
    EXPECT_EQ(SplitCsv("3,\"error: a, b \"\"c\"\"\",,1.5"),
              (std::vector<std::string>{"3", "error: a, b \"c\"", "", "1.5"}));
    RunResult r;
    r.run = 12;
    r.status = "ok";
    r.cells = {"1", "inf"};
    // The order is run, status, drawn numbers, cells. The numbers are written short, 0.1 as "0.1",
    // and a cell's text goes in as it is.
    EXPECT_EQ(RowLine(r, {0.1, -3e-300}), "12,ok,0.1,-3e-300,1,inf\n");
}

TEST_F(ProgramDir, RowsCutOffByAHardKillAreDroppedAndTheirRunsMissing) {
    const std::string header = "run,status,x\n";
    Write("runs.csv", header + "0,ok,1\n2,ok,3\n");
    Write("part-1.csv", "1,ok,2\n4,ok,5\n5,o");  // the last row cut off in its middle
    Write("part-2.csv", "3,\"error: x, y\",\n9,ok,1\nnot,a,row\n");  // run 9 is past the sweep's 6
    // Three columns, as in the header, and six runs, 0 to 5.
    RowStore store(3, 6);
    // The flag is true for the file that begins with the header line; the parts have none.
    store.ReadFile((dir / "runs.csv").string(), true);
    store.ReadFile((dir / "part-1.csv").string(), false);
    store.ReadFile((dir / "part-2.csv").string(), false);
    // The three are "5,o", which is cut short, run 9, and "not,a,row", which has no run number.
    // Runs 0 and 2, 1 and 4, and 3 remain, so 5 is to be flown again.
    EXPECT_EQ(store.Dropped(), 3);
    EXPECT_EQ(store.Missing(), (std::vector<long long>{5}));
    // The row is kept as it was written. Its quoted comma does not split the field, and the empty
    // last field counts, which makes the three columns.
    EXPECT_EQ(store.Rows().at(3), "3,\"error: x, y\",\n");
    // A file that does not exist adds nothing and takes nothing away.
    store.ReadFile((dir / "none.csv").string(), false);
    EXPECT_EQ(store.Rows().size(), 5u);
}

TEST(SweepSummary, MeanSpreadAndPointsBetweenOrderStatistics) {
    // 0, 1, ..., 100 in a shuffled order: the k % point is k, the mean 50,
    // the sample standard deviation sqrt(sum (i - 50)^2 / 100) = sqrt(858.5).
    std::vector<double> values;
    // 101 is prime, so the multiples of 37 meet each remainder from 0 to 100 once: 0, 37, 74, 10
    // and so on.
    for (int i = 0; i <= 100; ++i) values.push_back((i * 37) % 101);
    const Spread s = SpreadOf(values);
    EXPECT_EQ(s.n, 101);
    EXPECT_DOUBLE_EQ(s.mean, 50);
    EXPECT_NEAR(s.sd, std::sqrt(858.5), 1e-12);
    // The points are the 1, 5, 50, ... 99 % ones, with the median at index 2.
    EXPECT_DOUBLE_EQ(s.points[0], 1);
    EXPECT_DOUBLE_EQ(s.points[2], 50);
    EXPECT_DOUBLE_EQ(s.points[4], 99);
    // Between two: of 10 values the 5 % point lies 0.05 * 9 = 0.45 of the way from the first to the second.
    const Spread t = SpreadOf({10, 20, 30, 40, 50, 60, 70, 80, 90, 100});
    EXPECT_DOUBLE_EQ(t.points[1], 14.5);
    EXPECT_EQ(SpreadOf({}).n, 0);

    Table table{{"run", "status", "x"}, {{"0", "ok", "1"}, {"1", "crash SIGSEGV", ""}, {"2", "error: a", ""}, {"3", "ok", "inf"}}};
    // Both blanks and "inf" are left out, even though the run with "inf" ended ok; one infinite
    // value would spoil the mean.
    EXPECT_EQ(table.Numbers(2), std::vector<double>{1});
    // Errors are counted together whatever their text, while a crash keeps its signal's name.
    EXPECT_EQ(table.Statuses(), (std::map<std::string, long long>{{"crash SIGSEGV", 1}, {"error", 1}, {"ok", 2}}));
}

TEST_F(ProgramDir, ManifestNamesEveryFileAndOptionThatDiffers) {
    const std::string a = Write("a.scn", "one"), b = Write("b.scn", "two");
    Manifest then, now;
    then.File("scenario", a);
    then.File("plug-in:Corvanta", b);
    then.Option("--seed", "11");
    then.Option("--runs", "200");
    Manifest read;
    ASSERT_TRUE(ParseManifest(then.Text(), read));
    EXPECT_TRUE(Differences(then, read).empty());
    // `then` took the file's content when File was called, so rewriting it now shows up as a
    // difference although the path is the same.
    Write("a.scn", "one!");
    now.File("scenario", a);
    now.File("plug-in:Corvanta", b);
    now.Option("--seed", "12");
    now.File("script", b);
    // What `now` holds comes first, in its own order, and then what only `then` had. The unchanged
    // plug-in is not named. Entries are matched by label, so b.scn can be the old plug-in and a
    // new script at once.
    EXPECT_EQ(Differences(then, now), (std::vector<std::string>{"the scenario " + a + " (its bytes or its place)",
                                                                 "--seed 11 then, 12 now", "the script " + b + " (new)",
                                                                 "--runs 200 then, not given now"}));
    EXPECT_FALSE(ParseManifest("something else\n", read));
    // A file that cannot be read gets a fixed word for its hash instead of stopping the
    // comparison.
    EXPECT_EQ(FileHash((dir / "missing").string()), "unreadable");
}

}  // namespace
