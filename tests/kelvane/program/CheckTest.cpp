// kelvane check reads and checks what a run would, writes nothing, and says
// what it found; kelvane --version names the program's version.
#include "Program.h"

#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace {

using Check = ProgramDir;

// Reads in binary, so the copy a test writes has the same bytes as the sample. A file that cannot
// be opened gives an empty string, which shows up only in the checks that follow.
std::string Sample(const std::string& name) {
    std::ifstream in(std::string(CORVANTA_SCENARIOS_DIR) + "/" + name, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST_F(Check, SaysWhatARunWouldUseAndWritesNothing) {
    Write("orbit.scn", Sample("orbit.scn"));
    Write("orbit.events", Sample("orbit.events"));
    // Exists beforehand so that the report has to say "replaces" for it, but "a new file" for the
    // --save path.
    Write("old.csv", "earlier\n");
    // Taken after the inputs are written, so that only what the program does counts as a change.
    const Snapshot before = Take(dir);
    const Finished f = RunKelvane({"check", "orbit.scn", "--events", "orbit.events", "--save", "out/deep/end.scn",
                                   "--telemetry", "old.csv", "--plot", "out/p.png"},
                                  dir);
    EXPECT_EQ(f.status, 0) << f.err;
    EXPECT_EQ(f.err, "");
    // Each text is searched for on its own, so the order of the lines and anything else in the
    // report are left open. The step count follows from the length: 186 s / 0.01 s = 18600.
    for (const char* said : {"scenario orbit.scn: 1 vessel\n", "  Kite, class Corvanta: plug-in ",
                             "script orbit.events: 13 events from 2 s to 176 s\n", "run: 18600 steps of 0.01 s to 186 s\n",
                             "output out/deep/end.scn (--save): a new file out/deep/end.scn\n",
                             "output old.csv (--telemetry): replaces the file old.csv\n",
                             "kelvane check: the run can start\n"})
        EXPECT_NE(f.out.find(said), std::string::npos) << said << "\n" << f.out;
    // An empty list means that old.csv kept its content and that the folders out and out/deep were
    // not made.
    EXPECT_EQ(Changed(before, Take(dir)), std::vector<std::string>{});
}

// A focus event on a vessel the scenario does not hold: only the flight can
// tell whether a module creates it first, so check names it and says so.
TEST_F(Check, NamesAFocusOnAVesselTheScenarioDoesNotHold) {
    Write("launch.scn", Sample("launch.scn"));
    Write("e.events", "1 focus Nobody\n2 focus Kite\n50 focus Later\n");
    const Finished f = RunKelvane({"check", "launch.scn", "--events", "e.events", "--until", "10"}, dir);
    EXPECT_EQ(f.status, 0) << f.err;
    EXPECT_NE(f.out.find("script e.events: 3 events from 1 s to 50 s\n  e.events:1: focus on 'Nobody', no vessel of "
                         "the scenario: the run stops there unless a module has created it by then\n"),
              std::string::npos)
        << f.out;
    // An event after the run's end applies to nothing: the warning says so, the report does not.
    EXPECT_EQ(f.out.find("Later"), std::string::npos) << f.out;
    EXPECT_EQ(std::count(f.out.begin(), f.out.end(), '\''), 2) << f.out;
    const Finished run = RunKelvane({"run", "launch.scn", "--events", "e.events", "--until", "10"}, dir);
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("e.events:1: no vessel named 'Nobody'"), std::string::npos) << run.err;
}

// A telemetry file that will pass 1 GB is said before the flight, as a lower
// bound: the vessels loaded at about 100 bytes a row (a module may create
// more); one that will not pass it goes unsaid.
TEST_F(Check, WarnsOfATelemetryFileThatWillPassAGigabyte) {
    Write("launch.scn", Sample("launch.scn"));
    const struct {
        const char* args;
        const char* warning;  // empty: none
    } cases[] = {
        {"check launch.scn --until 1e8 --step 1 --sample 10 --telemetry t.csv",
         "kelvane: warning: --telemetry t.csv will take about 1.0 GB or more: 10000001 rows, 1 vessel at 10000001 "
         "sample times, about 100 bytes a row (vessels created in flight add rows); --sample or --until can change "
         "it\n"},
        {"check launch.scn --until 1e8 --step 1 --sample 20 --telemetry t.csv", ""},
        {"check launch.scn --until 1e8 --step 1 --sample 10 --trace t.jsonl", ""},
    };
    for (const auto& c : cases) {
        const Finished f = RunKelvane(Words(c.args), dir);
        EXPECT_EQ(f.status, 0) << c.args << ": " << f.err;
        EXPECT_EQ(f.err, c.warning) << c.args;
    }
}

TEST_F(Check, FailsOnWhatARunWouldRefuse) {
    Write("orbit.scn", Sample("orbit.scn"));
    // The level 7 stands on the third line, hence "bad.scn:3" in the expected message.
    Write("bad.scn", "VESSEL Kite Corvanta\n  STATUS Flying\n  PROPELLANT 7\n  CONFIGURATION 3\nEND\n");
    // 1e12 s in steps of 0.01 s gives the 1e+14 steps. A wrong option points to the help of check,
    // but a misspelt command to that of the whole program.
    const struct {
        const char* args;
        const char* says;
    } cases[] = {
        {"check orbit.scn --telemetry orbit.scn", "kelvane: cannot write orbit.scn: it is the same file as the scenario"},
        {"check bad.scn", "kelvane: bad.scn:3: 'PROPELLANT' is a level from 0 to 1"},
        {"check orbit.scn --until 1e12", "would take 1e+14 steps"},
        {"check orbit.scn --plot p.gif", "kelvane: cannot write p.gif: a plot is written as .png or .svg"},
        {"check orbit.scn --bogus", "(kelvane check --help)"},
        {"chekc orbit.scn", "kelvane: unknown command 'chekc' (kelvane --help)"},
    };
    // One snapshot serves all cases, so a file left by any of them shows in the comparison after
    // the loop.
    const Snapshot before = Take(dir);
    for (const auto& c : cases) {
        const Finished f = RunKelvane(Words(c.args), dir);
        EXPECT_EQ(f.status, 1) << c.args;
        // Stops the test at the first case with more or less than one line on stderr; the EXPECT
        // checks let the later cases run.
        ASSERT_EQ(f.ErrLines().size(), 1u) << c.args << ": " << f.err;
        EXPECT_NE(f.err.find(c.says), std::string::npos) << f.err;
    }
    EXPECT_EQ(Changed(before, Take(dir)), std::vector<std::string>{});
}

// Needs no files of its own, so it is a plain TEST run in the system's temporary folder. The
// version number itself is not checked, only the name before it and that the output has a single
// newline.
TEST(Version, NamesTheProgramAndItsVersion) {
    const Finished f = RunKelvane({"--version"}, fs::temp_directory_path());
    EXPECT_EQ(f.status, 0);
    EXPECT_TRUE(f.out.starts_with("kelvane ")) << f.out;
    EXPECT_EQ(std::count(f.out.begin(), f.out.end(), '\n'), 1) << f.out;
}

}  // namespace
