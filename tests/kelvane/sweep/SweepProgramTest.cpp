// Whole sweeps of the kelvane program: the same rows whatever -j, a sweep
// stopped and resumed (or cut off by a hard kill) equal to one flown whole,
// a resume refused when its inputs changed, crashing and hanging plug-ins
// as rows, and a run flown again by itself giving its row's outcomes.
#include "Program.h"

#include "kelvane/sweep/Outcome.h"
#include "kelvane/sweep/Rows.h"

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace fs = std::filesystem;

namespace {

// Reads in binary, so two files compared through it are compared byte for byte. A file that can't
// be opened gives an empty string and no error, which the wait for part-local.csv relies on while
// that file does not exist yet.
std::string Slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// A newline at the end of the text adds no empty line, while a last line without its newline still
// counts: "a\nb\n" and "a\nb" both give two lines. The row counts below depend on it.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    return lines;
}

// directory_iterator gives names in no fixed order, so they are sorted to compare with a literal
// list. Subfolders are named but not entered.
std::vector<std::string> Entries(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// The scenario and its events are copied into `dir`, so a test may rewrite them without touching
// the originals. Sweeping() names launch.sweep every time: a test picks its sweep by writing that
// file first, through Launch() or by itself.
class Sweep : public ProgramDir {
protected:
    Sweep() {
        fs::copy_file(CORVANTA_SCENARIOS_DIR "/launch.scn", dir / "launch.scn");
        fs::copy_file(CORVANTA_SCENARIOS_DIR "/launch.events", dir / "launch.events");
    }
    // The launch to `until` s, the pad's x, the propellant load and the throttle-up's time (line 10) varied.
    std::string Launch(int runs, double until, const std::string& more = "") {
        // `more` goes after the three VARY lines, so the columns of those three stay at 2, 3 and 4
        // of a row, behind run and status.
        return Write("launch.sweep", "SCENARIO launch.scn\nEVENTS launch.events\nUNTIL " + std::to_string(until) +
                                         "\nRUNS " + std::to_string(runs) +
                                         "\nSEED 11\nVARY Kite POS 0 normal 0 50\nVARY Kite PROPELLANT uniform 0.97 1\n"
                                         "VARY EVENT 10 normal 5 0.3 4 6\n" + more);
    }
    Finished Sweeping(const std::vector<std::string>& args, const std::function<void(pid_t)>& whileRunning = {}) {
        std::vector<std::string> all = {"sweep", "launch.sweep", "--no-progress"};
        all.insert(all.end(), args.begin(), args.end());
        return RunKelvane(all, dir, whileRunning);
    }
};

TEST_F(Sweep, SameRowsWhateverTheJobsAndTheResultsFolderHoldsNothingElse) {
    Launch(16, 30);
    const Finished one = Sweeping({"-j", "1", "--out", "one"});
    ASSERT_EQ(one.status, 0) << one.err;
    const Finished four = Sweeping({"-j", "4", "--out", "four"});
    ASSERT_EQ(four.status, 0) << four.err;
    EXPECT_NE(one.out.find("kelvane sweep: 16 of 16 runs: 16 ok, 0 failed, 0 crashed, 0 timed out"), std::string::npos)
        << one.out;
    const std::string rows = Slurp(dir / "one/runs.csv");
    // With four jobs the runs may end in another order; equal bytes mean that neither the order of
    // the rows nor a digit in them depends on it.
    EXPECT_EQ(rows, Slurp(dir / "four/runs.csv"));
    const std::vector<std::string> lines = Lines(rows);
    // The header and 16 rows; line i therefore holds run i - 1.
    ASSERT_EQ(lines.size(), 17u);
    EXPECT_EQ(lines[0],
              "run,status,Kite_POS_0,Kite_PROPELLANT_0,EVENT_10,periapsis_km,apoapsis_km,inclination_deg,altitude_km,"
              "speed_mps,mass_kg,ignition_s,booster_separation_s,cutoff_s,tank_separation_s,circularisation_s");
    for (std::size_t i = 1; i < lines.size(); ++i) {
        const std::vector<std::string> f = kelvane::sweep::SplitCsv(lines[i]);
        EXPECT_EQ(f[0], std::to_string(i - 1));
        EXPECT_EQ(f[1], "ok");
        // Ignition comes when the throttle-up does: the drawn time, as the step after it reads it.
        EXPECT_NEAR(std::stod(f[11]), std::stod(f[4]), 0.01 + 1e-9) << lines[i];
    }
    // The list is exact, so a part file left behind by a finished sweep would fail here.
    EXPECT_EQ(Entries(dir / "four"), (std::vector<std::string>{"runs.csv", "summary.txt", "sweep.manifest", "sweep.png"}));
    EXPECT_NE(Slurp(dir / "four/summary.txt").find("status: ok 16\n"), std::string::npos);
}

TEST_F(Sweep, AStoppedSweepKeepsItsRowsAndTheResumeFliesOnlyTheRest) {
    Launch(40, 700);
    ASSERT_EQ(Sweeping({"-j", "4", "--out", "whole"}).status, 0);
    const std::string whole = Slurp(dir / "whole/runs.csv");

    // Ctrl-C once a few rows are in.
    const Finished stopped = Sweeping({"-j", "2", "--out", "part"}, [&](pid_t pid) {
        // part-local.csv has no header, so four lines are four rows. The wait ends after 2000
        // sleeps of 2 ms, some 4 s, and the signal is then sent with however many rows there are,
        // so a stuck sweep can't hang the test.
        for (int i = 0; i < 2000 && Lines(Slurp(dir / "part/part-local.csv")).size() < 4; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        ::kill(pid, SIGINT);
    });
    EXPECT_TRUE(stopped.signalled);
    // The shell's convention for a death by signal: 128 + 2 = 130.
    EXPECT_EQ(stopped.status, 128 + SIGINT);
    // The stop has to leave the same four files as a finished sweep, with the rows moved from
    // part-local.csv into runs.csv.
    EXPECT_EQ(Entries(dir / "part"), (std::vector<std::string>{"runs.csv", "summary.txt", "sweep.manifest", "sweep.png"}));
    const std::vector<std::string> kept = Lines(Slurp(dir / "part/runs.csv"));
    // At least the header and the four rows waited for, and fewer than the header and 40:
    // otherwise the resume below would have nothing left to fly.
    ASSERT_GE(kept.size(), 5u);
    ASSERT_LT(kept.size(), 41u);
    // The newline belongs to the search: without it a row cut short would still be found as the
    // beginning of its whole row.
    for (std::size_t i = 1; i < kept.size(); ++i) EXPECT_NE(whole.find(kept[i] + "\n"), std::string::npos) << kept[i];

    const Finished resumed = Sweeping({"-j", "3", "--out", "part", "--resume"});
    ASSERT_EQ(resumed.status, 0) << resumed.err;
    // The header is not a run: with 7 lines kept, 6 runs are in and 41 - 7 = 34 are to fly,
    // together the 40 of the sweep.
    EXPECT_NE(resumed.err.find(std::to_string(kept.size() - 1) + " runs in "), std::string::npos) << resumed.err;
    EXPECT_NE(resumed.err.find(", " + std::to_string(41 - kept.size()) + " to fly"), std::string::npos) << resumed.err;
    EXPECT_EQ(Slurp(dir / "part/runs.csv"), whole);

    // A hard kill: two rows never written, the last one cut off in its middle.
    fs::create_directory(dir / "cut");
    // The resume checks its inputs against the manifest, so the made-up folder needs that of the
    // whole sweep.
    fs::copy_file(dir / "whole/sweep.manifest", dir / "cut/sweep.manifest");
    std::vector<std::string> lines = Lines(whole);
    std::string cut;
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (i != 4 && i != 20) cut += i + 1 < lines.size() ? lines[i] + "\n" : lines[i].substr(0, 30);
    // Drops the header, which a part file does not have.
    Write("cut/part-local.csv", cut.substr(cut.find('\n') + 1));
    const Finished again = Sweeping({"--out", "cut", "--resume"});
    ASSERT_EQ(again.status, 0) << again.err;
    EXPECT_NE(again.err.find("1 row cut off before its end dropped"), std::string::npos) << again.err;
    // 40 rows less the two left out and the one cut off make 37; runs 3, 19 and 39 are the 3 to
    // fly.
    EXPECT_NE(again.err.find("37 runs in "), std::string::npos) << again.err;
    EXPECT_NE(again.err.find(", 3 to fly"), std::string::npos) << again.err;
    EXPECT_EQ(Slurp(dir / "cut/runs.csv"), whole);
}

TEST_F(Sweep, AResumeIsRefusedWhenItsInputsAreNotThoseOfTheRowsThere) {
    Launch(4, 10);
    ASSERT_EQ(Sweeping({"--out", "r"}).status, 0);
    // Taken before the refused calls, to show at the end that none of them changed the folder.
    const Snapshot before = Take(dir / "r");

    const Finished again = Sweeping({"--out", "r"});
    EXPECT_EQ(again.status, 1);
    EXPECT_NE(again.err.find("holds a sweep already: --resume goes on with it"), std::string::npos) << again.err;

    // The sweep-file says SEED 11; the option overrides it, so the seed differs while the file's
    // bytes do not.
    const Finished seed = Sweeping({"--out", "r", "--resume", "--seed", "12"});
    EXPECT_EQ(seed.status, 1);
    EXPECT_NE(seed.err.find("differs: --seed 11 then, 12 now"), std::string::npos) << seed.err;

    Launch(4, 10, "VARY Kite POS 1 normal 0 50\n");
    const Finished changed = Sweeping({"--out", "r", "--resume"});
    EXPECT_EQ(changed.status, 1);
    EXPECT_NE(changed.err.find("differs: the sweep-file " + (dir / "launch.sweep").string() + " (its bytes or its place)"),
              std::string::npos)
        << changed.err;
    EXPECT_EQ(changed.ErrLines().size(), 1u);

    // Puts the sweep-file back to its first bytes, so that the script is the one input that
    // differs.
    Launch(4, 10);
    // Slurp has read the old text before Write opens the file to replace it.
    Write("launch.events", Slurp(dir / "launch.events") + "# one more line\n");
    const Finished script = Sweeping({"--out", "r", "--resume"});
    EXPECT_NE(script.err.find("differs: the script "), std::string::npos) << script.err;
    EXPECT_TRUE(Changed(before, Take(dir / "r")).empty());
}

TEST_F(Sweep, CrashingAndHangingPlugInsAreRowsAndTheSweepGoesOn) {
    // FAULT at 0 or below flies, above 0 crashes (SIGSEGV), above 1 hangs.
    Write("probe.scn", "STEP 0.1\nVESSEL Probe Crashy\n  STATUS Flying\n  POS 0 0 7000000\n  VEL 7546 0 0\n  FAULT 0\nEND\n");
    // A sanitizer's own handler would turn the plug-in's SIGSEGV into an abort: the runs get the signal itself.
    const char* asan = std::getenv("ASAN_OPTIONS");
    // A copy, since setenv may overwrite the text getenv pointed to. After that `asan` just tells
    // whether the variable was set, and so whether to restore or to unset it.
    const std::string saved = asan ? asan : "";
    ::setenv("ASAN_OPTIONS", (saved.empty() ? std::string() : saved + ":").append("handle_segv=0").c_str(), 1);
    // Takes the place of the launch under the name Sweeping() uses. The range -1 to 2 gives each
    // of the three outcomes a third of the draws, and the fixed seed makes them the same every
    // time.
    Write("launch.sweep", "SCENARIO probe.scn\nUNTIL 5\nRUNS 16\nSEED 3\nVARY Probe FAULT uniform -1 2\n");
    // With as many jobs as runs, the hanging ones wait out their timeout side by side, not one
    // after another.
    const Finished f = Sweeping({"--modules", CRASHY_DIR, "-j", "16", "--timeout", "1", "--out", "c"});
    if (asan) ::setenv("ASAN_OPTIONS", saved.c_str(), 1);
    else ::unsetenv("ASAN_OPTIONS");
    EXPECT_EQ(f.status, 1) << f.err;
    const std::vector<std::string> lines = Lines(Slurp(dir / "c/runs.csv"));
    ASSERT_EQ(lines.size(), 17u);
    std::map<std::string, int> seen;
    std::string okCells;
    for (std::size_t i = 1; i < lines.size(); ++i) {
        const std::vector<std::string> row = kelvane::sweep::SplitCsv(lines[i]);
        const double fault = std::stod(row[2]);
        // A fault of -0.4 has to give ok, 0.4 crash SIGSEGV and 1.4 timeout.
        const std::string expected = fault <= 0 ? "ok" : fault <= 1 ? "crash SIGSEGV" : "timeout";
        EXPECT_EQ(row[1], expected) << lines[i];
        ++seen[row[1]];
        if (row[1] != "ok") {
            EXPECT_NE(f.out.find("run " + row[0] + ": " + row[1] + "\n"), std::string::npos) << f.out;
            continue;
        }
        // The fault changes nothing else: every run that flew ends in the same place.
        const std::string cells = lines[i].substr(lines[i].find(row[2]) + row[2].size());
        // The first run that flew sets the cells which later ones must match.
        if (okCells.empty()) okCells = cells;
        EXPECT_EQ(cells, okCells);
    }
    // Without these three counts the loop would also pass if no run had crashed or hung.
    EXPECT_GT(seen["ok"], 0);
    EXPECT_GT(seen["crash SIGSEGV"], 0);
    EXPECT_GT(seen["timeout"], 0);
    EXPECT_NE(f.out.find(std::to_string(seen["ok"]) + " ok, 0 failed, " + std::to_string(seen["crash SIGSEGV"]) +
                         " crashed, " + std::to_string(seen["timeout"]) + " timed out"),
              std::string::npos)
        << f.out;
    EXPECT_EQ(Entries(dir / "c"), (std::vector<std::string>{"runs.csv", "summary.txt", "sweep.manifest", "sweep.png"}));
    // The crashes must leave nothing beside the inputs either, such as a core file.
    EXPECT_EQ(Entries(dir), (std::vector<std::string>{"c", "launch.events", "launch.scn", "launch.sweep", "probe.scn"}));
}

TEST_F(Sweep, ARunFlownAgainByItselfGivesItsRowsOutcomesExactly) {
    Launch(8, 700);
    ASSERT_EQ(Sweeping({"--out", "s"}).status, 0);
    const Finished w = Sweeping({"--out", "s", "--write-run", "6"});
    ASSERT_EQ(w.status, 0) << w.err;
    const std::vector<std::string> said = Lines(w.out);
    // The first line gives the run's drawn numbers, the second the command that flies it.
    ASSERT_EQ(said.size(), 2u) << w.out;
    const std::vector<std::string> command = Words(said[1]);
    ASSERT_GT(command.size(), 3u);
    // The printed command is run as it stands, its first word as the program, from the folder the
    // sweep ran in.
    const Finished run = RunKelvaneAt(command[0].c_str(), {command.begin() + 1, command.end()}, dir);
    ASSERT_EQ(run.status, 0) << run.err;

    std::vector<std::string> cells;
    std::string problem;
    ASSERT_TRUE(kelvane::sweep::OutcomeCells(Slurp(dir / "s/run-6/outcome"), cells, problem)) << problem;
    const std::vector<std::string> row = kelvane::sweep::SplitCsv(Lines(Slurp(dir / "s/runs.csv"))[7]);
    ASSERT_EQ(row[0], "6");
    // Skips run, status and the three drawn numbers. The cells are compared as text, so a
    // difference in the last digit printed fails too.
    EXPECT_EQ(std::vector<std::string>(row.begin() + 5, row.end()), cells);
    // Its drawn numbers are the row's too.
    EXPECT_EQ(said[0], "run 6: Kite_POS_0 " + row[2] + " Kite_PROPELLANT_0 " + row[3] + " EVENT_10 " + row[4]);
}

}  // namespace
