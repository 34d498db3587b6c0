// Sweep files: every bad line is one "file:line: problem"; a VARY must name a
// number that is there in the scenario or the script; each run's scenario
// and script carry its drawn numbers and nothing else changed.
#include "Program.h"

#include "kelvane/sweep/RunInputs.h"
#include "kelvane/sweep/SweepFile.h"

#include <cmath>

using kelvane::sweep::ParseSweep;
using kelvane::sweep::RunInputs;
using kelvane::sweep::SweepFile;

namespace {

struct BadLine {
    const char* text;
    const char* problem;  // what the message must hold after "s.sweep:2: "
};

// The problem is looked for as a substring, so an entry may hold just the telling part of a
// message. Limits are met from just outside: RUNS takes 1 to 1000000, so 0 and 1000001 are here.
// "normal 0 1 5 6" is in order but hopeless: 5 to 6 deviations above the mean lies far less than 1
// % of the distribution.
constexpr BadLine kBadLines[] = {
    {"SCENARIOS a.scn", "unknown statement 'SCENARIOS'"},
    {"SCENARIO", "'SCENARIO' needs one file name"},
    {"SCENARIO a.scn", "a second 'SCENARIO' line"},
    {"UNTIL -3", "'UNTIL' needs an end time in seconds, above 0"},
    {"UNTIL inf", "'UNTIL' needs an end time"},
    {"RUNS 0", "'RUNS' needs a whole number from 1 to 1000000"},
    {"RUNS 1000001", "'RUNS' needs a whole number from 1 to 1000000"},
    {"RUNS 2.5", "'RUNS' needs a whole number"},
    {"SEED -1", "'SEED' needs a whole number from 0"},
    {"VARY Kite POS", "'VARY' needs <vessel> <key> [index] <distribution>"},
    {"VARY Kite POS 0", "'VARY' needs <vessel> <key> [index] <distribution>"},
    {"VARY Kite POS 0 gauss 0 1", "a distribution is 'uniform LO HI' or 'normal MEAN SD [LO HI]'"},
    {"VARY Kite POS 0 uniform 2 1", "'uniform' needs LO HI, LO at most HI"},
    {"VARY Kite POS 0 uniform 0 nan", "'nan' is not a finite number"},
    {"VARY Kite POS 0 normal 0 -1", "'normal' needs MEAN SD (SD 0 or more)"},
    {"VARY Kite POS 0 normal 0 1 2", "'normal' needs MEAN SD"},
    {"VARY Kite POS 0 normal 0 1 5 6", "holding at least 1 % of the normal"},
    {"VARY Kite POS 0 normal 0 1 1 -1", "needs LO below HI"},
    {"VARY Kite POS 1001 uniform 0 1", "index of the number on the line must be a whole number from 0 to 1000"},
    {"VARY EVENT 0 uniform 0 1", "'VARY EVENT' needs the line of the event in the script, 1 or more"},
    {"VARY EVENT 4 uniform 0 1", "'VARY EVENT' without an 'EVENTS' script"},
};

TEST(SweepFile, EveryBadLineIsOneMessageNamingFileAndLine) {
    for (const BadLine& bad : kBadLines) {
        SweepFile out;
        std::string error;
        EXPECT_FALSE(ParseSweep(std::string("SCENARIO a.scn\n") + bad.text + "\n", "s.sweep", out, error)) << bad.text;
        EXPECT_TRUE(error.starts_with("s.sweep:2: ")) << bad.text << " -> " << error;
        EXPECT_NE(error.find(bad.problem), std::string::npos) << bad.text << " -> " << error;
        // The message must fit one line of output, so a line break inside it fails too.
        EXPECT_EQ(error.find('\n'), std::string::npos) << error;
    }
    SweepFile out;
    std::string error;
    // That SCENARIO is missing is known only at the end of the text, so the message names the line
    // after the last: two lines give 3.
    EXPECT_FALSE(ParseSweep("# nothing\nRUNS 4\n", "s.sweep", out, error));
    EXPECT_EQ(error, "s.sweep:3: no 'SCENARIO' line: a sweep flies a scenario");
    EXPECT_FALSE(ParseSweep("SCENARIO a.scn\nVARY K POS 0 uniform 0 1\nVARY K POS uniform 2 3\n", "s.sweep", out, error));
    EXPECT_EQ(error, "s.sweep:3: varies the number of line 2 again");
}

TEST(SweepFile, ReadsPathsBesideItselfAndEveryVary) {
    SweepFile s;
    std::string error;
    // The text also holds what a reader must put up with: a comment, blanks before a statement,
    // and a keyword in lower case. The files it names are not created here, so parsing must not
    // need them.
    ASSERT_TRUE(ParseSweep("# c\n  SCENARIO a.scn\nevents b.events\nUNTIL 700\nRUNS 200\nSEED 18446744073709551615\n"
                           "VARY Kite POS 2 normal 0 50\nVARY Kite PROPELLANT uniform 0.97 1\n"
                           "VARY EVENT 12 normal 590 1 589 591\n",
                           "dir/s.sweep", s, error))
        << error;
    // A path is taken from the folder of the sweep file, not from the working directory:
    // "dir/s.sweep" turns "a.scn" into "dir/a.scn".
    EXPECT_EQ(s.scenarioPath, "dir/a.scn");
    EXPECT_EQ(s.eventsPath, "dir/b.events");
    EXPECT_EQ(*s.until, 700);
    EXPECT_EQ(s.runs, 200);
    // This is 2^64 - 1, the largest seed that fits; reading it by way of a double or a signed
    // 64-bit number would change it or fail.
    EXPECT_EQ(s.seed, 18446744073709551615ull);
    ASSERT_EQ(s.varies.size(), 3u);
    // The column name carries the index even where the VARY left it out, hence PROPELLANT_0; an
    // event has its script line instead.
    EXPECT_EQ(s.varies[0].Column(), "Kite_POS_2");
    EXPECT_EQ(s.varies[1].Column(), "Kite_PROPELLANT_0");
    EXPECT_EQ(s.varies[2].Column(), "EVENT_12");
    EXPECT_EQ(s.varies[2].lo, 589);
    EXPECT_EQ(s.varies[2].hi, 591);
    // A normal distribution without LO HI is not cut, which is held as infinite bounds.
    EXPECT_TRUE(std::isinf(s.varies[0].hi));
}

class SweepInputs : public ProgramDir {
protected:
    SweepInputs() {
        Write("a.scn", "STEP 0.01\nVESSEL Kite Corvanta\n  POS 0 0 6371053.3\n  PROPELLANT 1\n  SAT_NAME sts_sat\nEND\n");
        Write("b.events", "# first\n0 throttle 1\n5 key J\n\n7 key K\n");
    }
    // The inputs of a sweep file holding `vary` after its SCENARIO and EVENTS lines.
    bool Load(const std::string& vary, std::string& error) {
        // Two lines come before `vary`, so a message about its first line begins at "s.sweep:3: ".
        const std::string path = Write("s.sweep", "SCENARIO a.scn\nEVENTS b.events\n" + vary + "\n");
        // A bad statement fails here, a VARY that names nothing in the files fails in the step
        // after; `error` comes from whichever failed first.
        if (!kelvane::sweep::ReadSweepFile(path, file, error)) return false;
        return inputs.Load(file, error);
    }
    SweepFile file;
    RunInputs inputs;
};

TEST_F(SweepInputs, AVaryMustNameANumberThatIsThere) {
    const std::pair<const char*, const char*> cases[] = {
        {"VARY Kyte POS 0 uniform 0 1", "has no vessel 'Kyte'"},
        {"VARY Kite VEL 0 uniform 0 1", "vessel 'Kite' has no 'VEL' line"},
        {"VARY Kite POS 3 uniform 0 1", "a.scn:3 has 3 words after 'POS', none at index 3"},
        {"VARY Kite SAT_NAME uniform 0 1", "a.scn:5: the word at index 0, 'sts_sat', is not a number"},
        {"VARY EVENT 1 uniform 0 1", "line 1 of "},
        {"VARY EVENT 4 uniform 0 1", "holds no event"},
    };
    for (const auto& [vary, problem] : cases) {
        std::string error;
        // The fixture's `file` and `inputs` serve every case in turn, so a VARY kept from an
        // earlier case would bring up the wrong message.
        EXPECT_FALSE(Load(vary, error)) << vary;
        EXPECT_TRUE(error.find("s.sweep:3: ") != std::string::npos) << error;
        EXPECT_NE(error.find(problem), std::string::npos) << vary << " -> " << error;
    }
}

TEST_F(SweepInputs, ARunsFilesHoldItsDrawnNumbersAndTheRestAsItWas) {
    std::string error;
    ASSERT_TRUE(Load("VARY Kite POS 2 uniform 6371050 6371060\nVARY Kite PROPELLANT uniform 0.9 0.9\nVARY EVENT 3 uniform 8 8",
                     error))
        << error;
    // One number for each VARY, in the order of their lines. They are given by hand, so the texts
    // below can be compared byte for byte.
    const std::vector<double> drawn = {6371055.25, 0.9, 8};
    EXPECT_EQ(inputs.ScenarioText(drawn),
              "STEP 0.01\nVESSEL Kite Corvanta\n  POS 0 0 6371055.25\n  PROPELLANT 0.9\n  SAT_NAME sts_sat\nEND\n");
    // The moved event goes after the one at 7 s; the comments go.
    ASSERT_TRUE(inputs.OwnScript());
    EXPECT_EQ(inputs.ScriptText(drawn), "# the script with this run's times\n0 throttle 1\n7 key K\n8 key J\n");
    const std::vector<double> a = inputs.Draws(3, 17), b = inputs.Draws(3, 17);
    EXPECT_EQ(a, b);
    EXPECT_GE(a[0], 6371050);
    EXPECT_LE(a[0], 6371060);
}

}  // namespace
