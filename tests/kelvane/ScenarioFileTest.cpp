// Scenario files: the file's own structure, the host lines judged at the
// load, and saving the same format back.
#include "HostRun.h"
#include "kelvane/scenario/ScenarioFile.h"

namespace {

// Every case is parsed from memory under the name bad.scn, so the file name in the expected
// message is the one passed to ParseScenario; no such file is opened.
struct BadScenario {
    const char* what;
    const char* text;
    const char* error;
};

constexpr BadScenario BAD_SCENARIOS[] = {
    {"unknown setting", "WIND 5\n", "bad.scn:1: unknown setting 'WIND'"},
    {"step not a number", "# step\nSTEP fast\n",
     "bad.scn:2: 'STEP' needs one step length in seconds, above 0 and at most 1e6"},
    {"step of zero", "STEP 0\n", "bad.scn:1: 'STEP' needs one step length in seconds, above 0 and at most 1e6"},
    {"step too long", "STEP 2e6\n", "bad.scn:1: 'STEP' needs one step length in seconds, above 0 and at most 1e6"},
    {"flight model below 0", "FLIGHTMODEL -1\n", "bad.scn:1: 'FLIGHTMODEL' needs a whole number, 0 or more"},
    {"visual neither on nor off", "VISUAL maybe\n", "bad.scn:1: 'VISUAL' is on or off"},
    {"vessel without class", "VESSEL Kite\nEND\n", "bad.scn:1: 'VESSEL' needs a name and a class"},
    {"block without END", "STEP 0.01\nVESSEL Kite Corvanta\n  POS 0 0 7000000\n",
     "bad.scn:2: the block of vessel 'Kite' has no END"},
    {"block inside a block", "VESSEL Kite Corvanta\nVESSEL Sat sts_sat\nEND\n",
     "bad.scn:2: 'VESSEL' inside the block of 'Kite', whose END is missing"},
    {"END alone", "\nEND\n", "bad.scn:2: 'END' outside a vessel block"},
    {"two vessels of one name", "VESSEL Kite sts_sat\nEND\nVESSEL Kite sts_sat\nEND\n",
     "bad.scn:3: a second vessel named 'Kite'"},
    {"focus on nobody", "FOCUS Nobody\nVESSEL Kite sts_sat\nEND\n", "bad.scn:1: no vessel named 'Nobody' to focus on"},
    {"no vessel", "# nothing\n", "bad.scn: the scenario holds no vessel"},
};

TEST(ScenarioFile, RefusesABadStructureNamingFileAndLine) {
    for (const BadScenario& c : BAD_SCENARIOS) {
        kelvane::ScenarioFile file;
        // The file and the message are fresh for each case, so nothing read or reported earlier
        // can satisfy a later check.
        std::string error;
        EXPECT_FALSE(kelvane::ParseScenario(c.text, "bad.scn", file, error)) << c.what;
        EXPECT_EQ(error, c.error) << c.what;
    }
}

TEST(ScenarioFile, ReadsSettingsAndBlocksWithTheirLineNumbers) {
    kelvane::ScenarioFile file;
    std::string error;
    // The text mixes a CRLF ending, lower-case keywords, tab and space indents and trailing
    // blanks, all of which must be accepted. FOCUS names Sat before its block appears, so the name
    // can only be judged once the whole text is read.
    ASSERT_TRUE(kelvane::ParseScenario("step 0.05\r\nFLIGHTMODEL 0\nFOCUS Sat\nvisual OFF\n\nVESSEL Kite Corvanta\n"
                                       "   # a comment\n   CONFIGURATION 3\n\n\tPOS 1 2 3  \nEND\n"
                                       "VESSEL Sat sts_sat\nend\n",
                                       "ok.scn", file, error))
        << error;
    EXPECT_EQ(file.settings.step, 0.05);
    EXPECT_EQ(file.settings.flightModel, 0);
    EXPECT_EQ(file.settings.focus, "Sat");
    EXPECT_FALSE(file.settings.visual);
    // The size checks are assertions because the indexing after them would run past the end of a
    // shorter vector.
    ASSERT_EQ(file.vessels.size(), 2u);
    EXPECT_EQ(file.vessels[0].className, "Corvanta");
    ASSERT_EQ(file.vessels[0].lines.size(), 2u);
    EXPECT_EQ(file.vessels[0].lines[0].text, "CONFIGURATION 3");
    EXPECT_EQ(file.vessels[0].lines[0].number, 8);
    EXPECT_EQ(file.vessels[0].lines[1].text, "POS 1 2 3");
    EXPECT_EQ(file.vessels[0].lines[1].number, 10);
    EXPECT_TRUE(file.vessels[1].lines.empty());
}

using ScenarioLoad = HostRun;

// Lines inside a block are the vessel's: the host judges its own at the load,
// for a body of the host and for what a module hands back alike.
TEST_F(ScenarioLoad, RefusesAHostLineThatDoesNotParse) {
    // Each expected message is only the part after the path, since the path is known only once the
    // file is written. The leading STEP line in the WINGS case shows that the number counts from
    // the top of the file, not from the VESSEL line.
    const struct {
        const char* what;
        const char* block;
        const char* error;
    } cases[] = {
        {"host body, short position", "VESSEL Sat sts_sat\n  POS 1 2\nEND\n", ":2: 'POS' needs three numbers"},
        {"host body, unknown line", "VESSEL Sat sts_sat\n  STATUS Flying\n  FUEL 3\nEND\n", ":3: unknown line 'FUEL 3'"},
        {"plug-in vessel, bad status", "VESSEL Kite Corvanta\n  CONFIGURATION 3\n  STATUS Orbiting\nEND\n",
         ":3: 'STATUS' is Landed or Flying, not 'Orbiting'"},
        {"plug-in vessel, unknown line", "STEP 0.01\nVESSEL Kite Corvanta\n  WINGS 2\nEND\n",
         ":3: unknown line 'WINGS 2'"},
        {"plug-in vessel, throttle not a number", "VESSEL Kite Corvanta\n  THROTTLE full\nEND\n",
         ":2: 'THROTTLE' needs one number"},
    };
    for (const auto& c : cases) {
        const std::string path = Write("bad.scn", c.block);
        const RunResult r = Run(Options(path));
        EXPECT_FALSE(r.ok) << c.what;
        EXPECT_EQ(r.error, path + c.error) << c.what;
    }
}

TEST_F(ScenarioLoad, RefusesAMissingFile) {
    const RunResult r = Run(Options(PathOf("none.scn")));
    EXPECT_FALSE(r.ok);
    // The words in brackets are the system's own text for a file that does not exist, so this
    // expectation depends on the platform's wording.
    EXPECT_EQ(r.error, PathOf("none.scn") + ": cannot open (No such file or directory)");
}

// A saved scenario holds the host's lines and the module's, and loads again to
// the same saved text.
TEST_F(ScenarioLoad, SavedScenarioLoadsAgainToTheSameText) {
    auto o = Options(Sample("orbit.scn"));
    // Three seconds of flight move the state away from the sample's round figures, so the saved
    // numbers put the format to a real test.
    o.until = 3;
    o.savePath = PathOf("first.scn");
    ASSERT_TRUE(Run(o).ok);
    const std::string first = Read(o.savePath);
    // The search string spans three lines, which fixes the two-space indent and the order: STATUS
    // directly under the VESSEL line, POS directly after it.
    EXPECT_NE(first.find("\nVESSEL Kite Corvanta\n  STATUS Flying\n  POS "), std::string::npos) << first;
    EXPECT_NE(first.find("\n  CONFIGURATION 3\n"), std::string::npos) << first;

    auto again = Options(o.savePath);
    // An end time of 0 keeps the second run from flying on, so a difference between the two texts
    // points to the saving or the loading.
    again.until = 0;
    again.savePath = PathOf("second.scn");
    const RunResult r = Run(again);
    ASSERT_TRUE(r.ok) << r.error;
    // Whole-text equality needs every number to be printed so that reading and printing it again
    // gives the same digits; a rounded position could drift with each save.
    EXPECT_EQ(Read(again.savePath), first);
}

}  // namespace
