// Event scripts: their lines, key chords, and the errors they report.
#include "HostRun.h"
#include "kelvane/events/EventScript.h"

#include <cmath>

namespace {

// A script text the parser must refuse, with the complete message expected for it. The test
// compares messages whole, so a change to a single word of the parser's wording has to be made
// here too.
struct BadScript {
    const char* text;
    const char* error;
};

constexpr BadScript BAD_SCRIPTS[] = {
    {"5 fly\n", "bad.events:1: unknown command 'fly'"},
    {"# t\nx throttle 1\n", "bad.events:2: time 'x' is not a number of seconds, 0 or more"},
    {"-1 throttle 1\n", "bad.events:1: time '-1' is not a number of seconds, 0 or more"},
    {"5\n", "bad.events:1: a command follows the time"},
    {"5 throttle 1.5\n", "bad.events:1: 'throttle' needs one level from 0 to 1"},
    {"5 throttle\n", "bad.events:1: 'throttle' needs one level from 0 to 1"},
    {"5 key\n", "bad.events:1: 'key' needs one key chord, such as J or shift+J"},
    {"5 key F13\n", "bad.events:1: unknown key 'F13'"},
    {"5 key shift+\n", "bad.events:1: key chord 'shift+' has an empty key name"},
    {"5 repeat\n", "bad.events:1: 'repeat' needs one key chord, such as 1 or shift+1"},
    {"5 hold J\n", "bad.events:1: 'hold' needs a key chord and a duration in seconds above 0"},
    {"5 hold J 0\n", "bad.events:1: 'hold' needs a key chord and a duration in seconds above 0"},
    {"5 focus\n", "bad.events:1: 'focus' needs one vessel name"},
    {"5 flightmodel one\n", "bad.events:1: 'flightmodel' needs a whole number, 0 or more"},
    {"5 visual maybe\n", "bad.events:1: 'visual' needs on or off"},
    {"5 save\n", "bad.events:1: 'save' needs one file name"},
    {"5 ascent 30\n", "bad.events:1: 'ascent' needs a periapsis and an apoapsis altitude in km, the periapsis above the "
                      "planet's centre and not above the apoapsis, the apoapsis from 0 to 1000000"},
    {"5 ascent 250 30\n", "bad.events:1: 'ascent' needs a periapsis and an apoapsis altitude in km, the periapsis above "
                          "the planet's centre and not above the apoapsis, the apoapsis from 0 to 1000000"},
    {"5 ascent -7000 250\n", "bad.events:1: 'ascent' needs a periapsis and an apoapsis altitude in km, the periapsis "
                             "above the planet's centre and not above the apoapsis, the apoapsis from 0 to 1000000"},
    {"5 ascent 30 nan\n", "bad.events:1: 'ascent' needs a periapsis and an apoapsis altitude in km, the periapsis above "
                          "the planet's centre and not above the apoapsis, the apoapsis from 0 to 1000000"},
    {"5 ascent 30 2e6\n", "bad.events:1: 'ascent' needs a periapsis and an apoapsis altitude in km, the periapsis above "
                          "the planet's centre and not above the apoapsis, the apoapsis from 0 to 1000000"},
    {"5 circularise 0\n", "bad.events:1: 'circularise' needs nothing, or an altitude in km above 0 and up to 1000000"},
    {"5 circularise 250 300\n", "bad.events:1: 'circularise' needs nothing, or an altitude in km above 0 and up to 1000000"},
    {"10 key J\n\n5 key K\n",
     "bad.events:3: event at 5 s comes after one at 10 s (line 1); events go in time order"},
};

TEST(EventScript, RefusesBadLinesNamingFileAndLine) {
    for (const BadScript& c : BAD_SCRIPTS) {
        // Script and error are new for each row, so a message left by the row before cannot make
        // this one pass.
        kelvane::EventScript script;
        std::string error;
        // EXPECT lets the remaining rows run after a failure, and the streamed text tells which
        // row failed.
        EXPECT_FALSE(kelvane::ParseEvents(c.text, "bad.events", script, error)) << c.text;
        EXPECT_EQ(error, c.error) << c.text;
    }
}

TEST(EventScript, ReadsEveryCommandInOrder) {
    kelvane::EventScript script;
    std::string error;
    // The two events at 1.5 s show that equal times are accepted; only a step back in time is
    // refused. KEY and Circularise show that the case of a command does not matter.
    ASSERT_TRUE(kelvane::ParseEvents("# start\n0 throttle 0.5\n1.5 KEY shift+j\n1.5 hold G+J 2\n2 focus Kite-Sat\n"
                                     "3 flightmodel 0\n4 visual off\n5 save out.scn\n6 ascent -20.5 250\n"
                                     "7 circularise\n8 Circularise 300\n",
                                     "ok.events", script, error))
        << error;
    const auto& e = script.events;
    // Eleven lines give ten events, as the comment line yields none. This has to be an ASSERT,
    // because the checks below index up to e[9].
    ASSERT_EQ(e.size(), 10u);
    EXPECT_EQ(e[0].kind, kelvane::EventKind::Throttle);
    EXPECT_EQ(e[0].level, 0.5);
    EXPECT_EQ(e[0].line, 2);
    EXPECT_EQ(e[1].kind, kelvane::EventKind::Key);
    EXPECT_EQ(e[1].time, 1.5);
    // The chord's keys include the modifier, in the order written, while its commands leave the
    // modifier out: shift+j holds 0x2A and 0x24 but commands only 0x24.
    EXPECT_EQ(e[1].chord.keys, (std::vector<int>{0x2A, 0x24}));
    EXPECT_EQ(e[1].chord.commands, std::vector<int>{0x24});
    EXPECT_EQ(e[2].kind, kelvane::EventKind::Hold);
    // Without a modifier, both keys of G+J are commands.
    EXPECT_EQ(e[2].chord.commands, (std::vector<int>{0x22, 0x24}));
    EXPECT_EQ(e[2].duration, 2);
    // Unlike commands and key names, a vessel name keeps its case.
    EXPECT_EQ(e[3].name, "Kite-Sat");
    // Zero is the lowest number accepted here.
    EXPECT_EQ(e[4].flightModel, 0);
    EXPECT_FALSE(e[5].on);
    EXPECT_EQ(e[6].name, "out.scn");
    EXPECT_EQ(e[7].kind, kelvane::EventKind::Ascent);
    // A periapsis below the surface is valid as long as it stays above the planet's centre.
    EXPECT_EQ(e[7].periapsisKm, -20.5);
    EXPECT_EQ(e[7].apoapsisKm, 250);
    EXPECT_EQ(e[8].kind, kelvane::EventKind::Circularise);
    // NaN marks a circularise without an altitude. It compares unequal even to itself, so
    // EXPECT_EQ could not check it.
    EXPECT_TRUE(std::isnan(e[8].apoapsisKm));  // the last ascent's apoapsis
    EXPECT_EQ(e[9].apoapsisKm, 300);
}

TEST(KeyChord, NamesTheModulesKeysByTheirScanCodes) {
    // The names mix upper and lower case on purpose, since the lookup must ignore it.
    const struct {
        const char* name;
        int code;
    } keys[] = {{"1", 0x02}, {"6", 0x07}, {"7", 0x08}, {"8", 0x09}, {"9", 0x0A}, {"0", 0x0B}, {"E", 0x12},
                {"g", 0x22}, {"J", 0x24}, {"K", 0x25}, {"shift", 0x2A}, {"RSHIFT", 0x36}, {"ctrl", 0x1D},
                {"rctrl", 0x9D}};
    for (const auto& k : keys) {
        EXPECT_EQ(kelvane::ScanCode(k.name), k.code) << k.name;
    }
    kelvane::KeyChord chord;
    std::string problem;
    ASSERT_TRUE(kelvane::ParseChord("ctrl+G", chord, problem));
    EXPECT_EQ(chord.keys, (std::vector<int>{0x1D, 0x22}));
    EXPECT_EQ(chord.commands, std::vector<int>{0x22});
}

using EventRun = HostRun;

// A script that names a vessel the world does not hold fails when it gets there.
TEST_F(EventRun, FocusOnAVesselThatIsNotThereFailsAtItsLine) {
    const std::string events = Write("run.events", "1 throttle 0\n2 focus Nobody\n");
    const RunResult r = Run(Options(Sample("orbit.scn"), events));
    EXPECT_FALSE(r.ok);
    // The message starts with the full path that Write returned, as that is the name the run was
    // given.
    EXPECT_EQ(r.error, events + ":2: no vessel named 'Nobody' at 2.000 s");
}

}  // namespace
