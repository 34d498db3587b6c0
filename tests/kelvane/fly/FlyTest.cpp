// kelvane fly's parts that need no terminal: what a typed key becomes, when a
// key counts as held, the recording's lines, the readouts, the layout and a
// save that fails.
#include "kelvane/events/EventScript.h"
#include "kelvane/fly/Fly.h"
#include "kelvane/fly/KeyMap.h"
#include "kelvane/fly/Readouts.h"
#include "kelvane/fly/Recorder.h"
#include "kelvane/fly/Screen.h"
#include "kelvane/run/Mission.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>
#include <vector>

using namespace kelvane;
using namespace kelvane::fly;

namespace {

Typed C(int ch) { return {TermKey::Char, ch}; }

// The chord the last of `typed` gives, as the scan codes kvcConsumeKey sees.
std::vector<int> ScanCodesOf(const std::vector<Typed>& typed, Mapped& last) {
    KeyMapper map;
    for (const Typed& t : typed) last = map.Map(t);
    KeyChord chord;
    std::string problem;
    if (last.kind != Mapped::Kind::Module || !ParseChord(last.chord, chord, problem)) return {};
    std::vector<int> keys = chord.keys;
    std::sort(keys.begin(), keys.end());
    return keys;
}

}  // namespace

// Every key and modifier the shuttle knows, as a terminal delivers it, reaches
// the module with the standard PC scan codes (left Shift 0x2A, left Control 0x1D).
TEST(FlyKeys, EveryModuleKeyReachesTheModuleAsItsScanCodes) {
    struct Case {
        std::vector<Typed> typed;
        std::vector<int> codes;  // sorted
    };
    const Case cases[] = {
        {{C('g')}, {0x22}},          {{C('j')}, {0x24}},          {{C('k')}, {0x25}},
        {{C('1')}, {0x02}},          {{C('6')}, {0x07}},          {{C('7')}, {0x08}},
        {{C('8')}, {0x09}},          {{C('9')}, {0x0A}},          {{C('0')}, {0x0B}},
        {{C('e')}, {0x12}},          {{C('J')}, {0x24, 0x2A}},    {{C('E')}, {0x12, 0x2A}},
        {{C('!')}, {0x02, 0x2A}},    {{C('@')}, {0x03, 0x2A}},    {{C('#')}, {0x04, 0x2A}},
        {{C('$')}, {0x05, 0x2A}},    {{C('%')}, {0x06, 0x2A}},    {{C('^')}, {0x07, 0x2A}},
        {{C(7)}, {0x1D, 0x22}},      {{C(10)}, {0x1D, 0x24}},     {{C(11)}, {0x1D, 0x25}},
        // The prefixes give what a terminal cannot send.
        {{C('`'), C('3')}, {0x04, 0x2A}},            {{C('\\'), C('1')}, {0x02, 0x1D}},
        {{C('`'), C('\\'), C('j')}, {0x1D, 0x24, 0x2A}}, {{C('`'), C(10)}, {0x1D, 0x24, 0x2A}},
        {{C('\\'), C('J')}, {0x1D, 0x24, 0x2A}},
        // The right Shift (0x36) and Control (0x9D), which a terminal never tells apart.
        {{C('~'), C('j')}, {0x24, 0x36}},            {{C('~'), C('J')}, {0x24, 0x36}},
        {{C('~'), C('@')}, {0x03, 0x36}},            {{C('|'), C('g')}, {0x22, 0x9D}},
        {{C('|'), C(10)}, {0x24, 0x9D}},             {{C('~'), C('|'), C('e')}, {0x12, 0x36, 0x9D}},
        {{C('`'), C('~'), C('5')}, {0x06, 0x2A, 0x36}},
    };
    for (const Case& c : cases) {
        Mapped last;
        EXPECT_EQ(ScanCodesOf(c.typed, last), c.codes) << "typed '" << static_cast<char>(c.typed.back().ch) << "' -> "
                                                        << last.chord;
    }
}

TEST(FlyKeys, HostKeysPrefixesAndKeysWithoutACommand) {
    struct Case {
        Typed typed;
        Mapped::Kind kind;
        HostCommand command;
    };
    const Case cases[] = {
        {{TermKey::Up, 0}, Mapped::Kind::Host, HostCommand::ThrottleUp},
        {{TermKey::Down, 0}, Mapped::Kind::Host, HostCommand::ThrottleDown},
        {{TermKey::PageUp, 0}, Mapped::Kind::Host, HostCommand::ThrottleFull},
        {{TermKey::PageDown, 0}, Mapped::Kind::Host, HostCommand::ThrottleCut},
        {C(']'), Mapped::Kind::Host, HostCommand::WarpUp},
        {C('['), Mapped::Kind::Host, HostCommand::WarpDown},
        {C(' '), Mapped::Kind::Host, HostCommand::Pause},
        {C('\t'), Mapped::Kind::Host, HostCommand::FocusNext},
        {C('s'), Mapped::Kind::Host, HostCommand::Save},
        {C('?'), Mapped::Kind::Host, HostCommand::Help},
        {C('q'), Mapped::Kind::Host, HostCommand::Quit},
        {C(3), Mapped::Kind::Host, HostCommand::Quit},
        {C('-'), Mapped::Kind::Nothing, HostCommand::None},
        {C(127), Mapped::Kind::Nothing, HostCommand::None},
        {{TermKey::Other, 0}, Mapped::Kind::Nothing, HostCommand::None},
    };
    for (const Case& c : cases) {
        KeyMapper map;
        const Mapped m = map.Map(c.typed);
        EXPECT_EQ(m.kind, c.kind) << c.typed.ch;
        EXPECT_EQ(m.command, c.command) << c.typed.ch;
    }
    // A host key or Esc drops the prefixes; the same prefix twice takes itself back.
    KeyMapper map;
    map.Map(C('`'));
    map.Map(C(' '));
    EXPECT_EQ(map.Map(C('j')).chord, "J");
    map.Map(C('`'));
    map.Map({TermKey::Escape, 0});
    EXPECT_EQ(map.Map(C('j')).chord, "J");
    map.Map(C('\\'));
    map.Map(C('\\'));
    EXPECT_EQ(map.Map(C('g')).chord, "G");
    // The status line names what waits for the next key.
    map.Map(C('|'));
    map.Map(C('`'));
    EXPECT_EQ(map.Held(), "Shift+right Control");
    map.Map(C('1'));
    EXPECT_EQ(map.Held(), "");
}

// Longer than a desktop's delay before the first repeat (up to 0.66 s).
TEST(FlyKeys, AKeyTypedAgainWithinTheFirstRepeatDelayIsHeld) {
    struct Case {
        const char* chord;
        double at;
        bool repeat;
    };
    const Case cases[] = {
        {"1", 10.0, false}, {"1", 10.67, true}, {"1", 10.7, true}, {"1", 11.55, false},  // a gap of 0.85 s
        {"1", 12.3, true},  {"shift+1", 12.4, false}, {"1", 12.5, false},                // another key between
    };
    RepeatTracker held;
    for (const Case& c : cases) EXPECT_EQ(held.IsRepeat(c.chord, c.at), c.repeat) << c.chord << " at " << c.at;
}

// The recording is an event script: each line reads back as the event it was.
TEST(FlyRecord, EveryEventKindReadsBackAsItWasWritten) {
    std::vector<Event> events(8);
    std::string problem;
    events[0].kind = EventKind::Throttle, events[0].time = 0.5, events[0].level = 0.30000000000000004;
    events[1].kind = EventKind::Key, events[1].time = 1.01, ParseChord("shift+ctrl+J", events[1].chord, problem);
    events[2].kind = EventKind::Repeat, events[2].time = 1.02, ParseChord("0", events[2].chord, problem);
    events[3].kind = EventKind::Hold, events[3].time = 2, events[3].duration = 1.5;
    ParseChord("4", events[3].chord, problem);
    events[4].kind = EventKind::Focus, events[4].time = 3, events[4].name = "Kite-Sat";
    events[5].kind = EventKind::FlightModel, events[5].time = 3, events[5].flightModel = 0;
    events[6].kind = EventKind::Visual, events[6].time = 4, events[6].on = false;
    events[7].kind = EventKind::Save, events[7].time = 1234.5678901234567, events[7].name = "out/a.scn";
    std::string text;
    for (const Event& e : events) text += EventText(e) + "\n";
    EventScript back;
    std::string error;
    ASSERT_TRUE(ParseEvents(text, "rec.events", back, error)) << error << "\n" << text;
    ASSERT_EQ(back.events.size(), events.size());
    for (std::size_t i = 0; i < events.size(); ++i) {
        const Event& a = events[i];
        const Event& b = back.events[i];
        EXPECT_EQ(b.kind, a.kind) << i;
        EXPECT_EQ(b.time, a.time) << i;
        EXPECT_EQ(b.level, a.level) << i;
        EXPECT_EQ(b.chord.keys, a.chord.keys) << i;
        EXPECT_EQ(b.duration, a.duration) << i;
        EXPECT_EQ(b.name, a.name) << i;
        EXPECT_EQ(b.flightModel, a.flightModel) << i;
        EXPECT_EQ(b.on, a.on) << i;
    }
}

// A typed key's time names the frame it was applied in, with the rule a
// replay applies (an event applies in the first frame whose time plus a
// billionth of a step reaches it), and in few digits.
TEST(FlyRecord, FrameTimesNameTheirFrameInAReplay) {
    for (double dt : {0.01, 0.02, 0.1, 1.0 / 3}) {
        for (long long k = 1; k < 200000; k += 997) {
            const double before = static_cast<double>(k - 1) * dt, upTo = static_cast<double>(k) * dt;
            std::string text;
            const double t = FrameTime(before, upTo, text);
            double back = 0;
            ASSERT_TRUE(standin::ParseDouble(text, back));
            EXPECT_EQ(back, t);
            EXPECT_TRUE(t <= upTo + 1e-9 * dt && t > before + 1e-9 * dt) << "dt " << dt << " frame " << k << " " << text;
            if (dt == 0.01) {
                EXPECT_LE(text.size(), 10u) << text;
            }
        }
    }
}

// The recording's last line names the end so that kelvane run --until flies
// the same number of frames, in few digits.
TEST(FlyRecord, TheEndTimeGivesTheFramesFlown) {
    EXPECT_EQ(UntilText(201, 0.01), "2.01");
    EXPECT_EQ(UntilText(25000, 0.01), "250");
    EXPECT_EQ(UntilText(0, 0.01), "0");
    for (double dt : {0.01, 0.02, 0.1, 1.0 / 3})
        for (long long k = 1; k < 2000000; k += 9973) {
            const std::string text = UntilText(k, dt);
            double v = 0;
            ASSERT_TRUE(standin::ParseDouble(text, v)) << text;
            EXPECT_EQ(static_cast<long long>(std::floor(v / dt + 1e-9)), k) << "dt " << dt << ": " << text;
        }
}

// The row of the screen that starts with `start`; empty for none.
std::string RowOf(const std::vector<std::string>& text, const std::string& start) {
    const auto it = std::find_if(text.begin(), text.end(), [&](const std::string& l) { return l.rfind(start, 0) == 0; });
    return it == text.end() ? std::string() : *it;
}

TEST(FlyReadouts, TheModuleLinesShowAsConfigurationMechanismsAndArm) {
    View v;
    v.readouts.plugin = true;
    ReadModuleLines({"CONFIGURATION 1", "SRB_IGNITION_TIME 12.5", "CARGODOOR 3 0.4000", "GEAR 1 1.0000",
                     "ARM_SH_P 0.174532925199433", "ARM_EL_P -0.0174532925199433", "SAT_GRAPPLED 1",
                     "SAT_JETTISONED 0"},
                    v.readouts);
    const std::vector<std::string> text = Layout(v, 80, 24);
    EXPECT_EQ(RowOf(text, "Config"), "Config    1 boosters burning   burn time 12.5 s");
    EXPECT_EQ(RowOf(text, "Doors"), "Doors     opening   40%       Gear  down       100%");
    EXPECT_EQ(RowOf(text, "Arm"), "Arm       step 10 deg   platform off   payload held by the arm");
    const std::string joints = RowOf(text, " ");
    EXPECT_NE(joints.find(" 1 SH_P   10.0 -2..145"), std::string::npos) << joints;
    EXPECT_NE(joints.find(" 3 EL_P   -1.0 -160..2"), std::string::npos) << joints;
    // Lines that do not parse show as unknown, not as a value.
    View odd;
    odd.readouts.plugin = true;
    ReadModuleLines({"CONFIGURATION 7", "CARGODOOR x", "ARM_SH_P nan"}, odd.readouts);
    const std::vector<std::string> oddText = Layout(odd, 80, 24);
    EXPECT_EQ(RowOf(oddText, "Config").rfind("Config    7 unknown ", 0), 0u) << RowOf(oddText, "Config");
    EXPECT_EQ(RowOf(oddText, "Doors").rfind("Doors     ?          ?%", 0), 0u) << RowOf(oddText, "Doors");
    EXPECT_NE(RowOf(oddText, " ").find(" 1 SH_P    0.0 -2..145"), std::string::npos) << RowOf(oddText, " ");
    // Another class's lines, with a key the stack has too, show as they are.
    View other;
    other.readouts.plugin = true;
    ReadModuleLines({"GEAR 1 1.0000", "ANTENNA 0.5 1"}, other.readouts);
    EXPECT_EQ(Layout(other, 80, 24)[4], "Module     GEAR 1 1.0000  ANTENNA 0.5 1");
}

// The payload as a person means it: the module's grapple flag stays set after a release.
TEST(FlyReadouts, ThePayloadShowsAsAboardHeldOrReleased) {
    const struct {
        const char* grappled;
        const char* jettisoned;
        const char* shows;
    } cases[] = {
        {"0", "0", "payload aboard"},
        {"1", "0", "payload held by the arm"},
        {"1", "1", "payload released"},
        {"0", "1", "payload released"},
    };
    for (const auto& c : cases) {
        View v;
        v.readouts.plugin = true;
        ReadModuleLines({"CONFIGURATION 3", std::string("SAT_GRAPPLED ") + c.grappled,
                         std::string("SAT_JETTISONED ") + c.jettisoned},
                        v.readouts);
        const std::string row = RowOf(Layout(v, 80, 24), "Arm");
        EXPECT_NE(row.find(c.shows), std::string::npos) << c.grappled << c.jettisoned << ": " << row;
    }
}

// Where the focus vessel is going, in the timeline's words; a vessel on the
// ground says so, the stack before lift-off that it is on the pad.
TEST(FlyReadouts, ThePathReadsAsTheTimelineWordsItOrWhereTheVesselStands) {
    constexpr double GM = 3.986004418e14, R = 6371000;
    const double r = R + 300000;
    View v;
    v.readouts.plugin = true;
    ReadModuleLines({"CONFIGURATION 0"}, v.readouts);
    v.readouts.landed = true;
    const auto path = [&] { return RowOf(Layout(v, 80, 24), "Altitude").substr(42); };
    EXPECT_EQ(path(), "Orbit  on the pad");
    ReadModuleLines({"CONFIGURATION 3"}, v.readouts);
    EXPECT_EQ(path(), "Orbit  on the ground");
    v.readouts.landed = false;
    v.readouts.orbit = OrbitOf({0, 0, r}, {0, -std::sqrt(GM / r), 0});
    EXPECT_EQ(path(), "Orbit  300.0 x 300.0 km");
    v.readouts.orbit = OrbitOf({0, 0, r}, {0, 0, 2000});  // straight up: 1 / (1 / r - v^2 / 2GM)
    EXPECT_EQ(path(), "Orbit  ballistic, apoapsis 531.0 km");
    // An apoapsis of four digits before the point still fits the row.
    v.readouts.orbit = OrbitOf({0, 0, r}, {0, 0, 6500});
    EXPECT_EQ(path(), "Orbit  ballistic, apoapsis 3948.4 km");

    // The world's landed flag reaches the readouts: a host body on the ground.
    ScenarioFile file;
    std::string error;
    ASSERT_TRUE(ParseScenario("VESSEL Rock rock\n  STATUS Landed\n  POS 0 0 6371000\nEND\n", "rock.scn", file, error))
        << error;
    std::ostringstream timeline;
    Mission mission({}, &timeline);
    ASSERT_TRUE(mission.Load(file, std::nullopt, error)) << error;
    ReadoutModel model;
    const Readouts rock = model.Read(mission);
    EXPECT_TRUE(rock.landed);
    EXPECT_EQ(PathText(rock), "on the ground");
}

// A terminal too small shows the size needed first, within its width and height.
TEST(FlyScreen, ATerminalTooSmallIsToldTheSizeNeededFirst) {
    const struct {
        int columns, lines;
        std::vector<std::string> text;
    } cases[] = {
        {40, 10, {"kelvane fly needs 80 x 24; this terminal", "is 40 x 10. Paused until it is larger; q", "quits."}},
        {79, 24, {"kelvane fly needs 80 x 24; this terminal is 79 x 24. Paused until it is larger;", "q quits."}},
        {120, 3, {"kelvane fly needs 80 x 24; this terminal is 120 x 3. Paused until it is larger; q quits."}},
        {16, 2, {"needs 80 x 24"}},
        {5, 1, {"80 x"}},
        {0, 0, {"8"}},
    };
    for (const auto& c : cases) EXPECT_EQ(TooSmallLines(c.columns, c.lines), c.text) << c.columns << " x " << c.lines;
}

TEST(FlyScreen, ItFillsTheTerminalWithinItsWidthAndLargerOnesShowMoreTimeline) {
    std::deque<std::string> timeline;
    for (int i = 0; i < 100; ++i) timeline.push_back("    " + std::to_string(i) + ".000  Kite: something happened");
    View v;
    v.readouts.plugin = true;
    v.readouts.stack.present = true;
    v.readouts.stack.config = 3;
    v.readouts.focus = "Kite";
    v.readouts.vessels = {"Kite", "Kite-SRB1", "Kite-SRB2", "Kite-Tank", "Kite-Sat", "Kite-MMU"};
    v.scenario = "/a/long/folder/name/launch.scn";
    v.timeline = &timeline;
    for (auto [columns, lines] : {std::pair{80, 24}, std::pair{132, 50}}) {
        const std::vector<std::string> text = Layout(v, columns, lines);
        ASSERT_EQ(static_cast<int>(text.size()), lines);
        for (const std::string& l : text) EXPECT_LE(static_cast<int>(l.size()), columns) << l;
        EXPECT_NE(text[0].find("launch.scn"), std::string::npos) << text[0];
        EXPECT_EQ(text[static_cast<std::size_t>(lines) - 3], timeline.back());
        EXPECT_NE(text.back().find("? help  q quit"), std::string::npos);
    }
    EXPECT_NE(RowOf(Layout(v, 80, 24), " ").find("1 SH_P    0.0 -2..145"), std::string::npos);
    // A plug-in that is no shuttle shows its own lines in their place, the
    // rest of the screen where it was.
    View probe = v;
    probe.readouts.stack = {};
    probe.readouts.moduleLines = {"ANTENNA 0.25 1", std::string(60, 'x'), "LAST 1"};
    const std::vector<std::string> text = Layout(probe, 80, 24);
    EXPECT_EQ(text[4], "Module     ANTENNA 0.25 1");
    EXPECT_EQ(text[5], "           " + std::string(60, 'x') + "  LAST 1");
    EXPECT_EQ(text[9].rfind("Vessels", 0), 0u) << text[9];
    for (const std::string& l : text) EXPECT_EQ(l.find("SH_P"), std::string::npos) << l;
    // A long timeline line wraps under its text, after a blank where there is
    // one; the oldest rows give way.
    timeline.push_back("   140.010  Kite: " + std::string(100, 'm') + "end");
    timeline.push_back("   141.000  Kite: visual rebuilt for its meshes: Corvanta, sts_sat, Corvanta_tank");
    const std::vector<std::string> wrapped = Layout(v, 80, 24);
    EXPECT_EQ(wrapped[17], "    99.000  Kite: something happened");
    EXPECT_EQ(wrapped[18], "   140.010  Kite: " + std::string(62, 'm'));
    EXPECT_EQ(wrapped[19], std::string(12, ' ') + std::string(38, 'm') + "end");
    EXPECT_EQ(wrapped[20], "   141.000  Kite: visual rebuilt for its meshes: Corvanta, sts_sat, ");
    EXPECT_EQ(wrapped[21], std::string(12, ' ') + "Corvanta_tank");
    timeline.pop_back();
    timeline.pop_back();
    // What holds the warp to single steps leads the message line while the flight runs.
    v.held = "Kite-Tank is in the air";
    v.message = "throttle 1";
    EXPECT_EQ(Layout(v, 80, 24)[22], "warp held: Kite-Tank is in the air   throttle 1");
    v.paused = true;
    EXPECT_EQ(Layout(v, 80, 24)[22], "throttle 1");
    v.paused = false;
    v.held.clear();
    // Vessels that do not fit are counted.
    v.readouts.vessels.assign(40, "Kite-Something");
    const std::vector<std::string> crowded = Layout(v, 80, 24);
    const auto more = std::find_if(crowded.begin(), crowded.end(), [](const std::string& l) { return l.rfind("Vessels", 0) == 0; });
    ASSERT_NE(more, crowded.end());
    EXPECT_NE(more->find(", +37 more"), std::string::npos) << *more;
    EXPECT_LE(HelpLines().size(), 24u);
    for (const std::string& l : HelpLines()) EXPECT_LE(l.size(), 80u) << l;
}

// Options are user input: refused with one line before the terminal is taken,
// and no output may replace an input or another output.
TEST(FlyOptions, BadOptionsAreRefusedWithTheReason) {
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / ("fly-options-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    const std::string scenario = (dir / "a.scn").string();
    std::ofstream(scenario) << "VESSEL A B\nEND\n";
    struct Case {
        const char* what;
        FlyOptions options;
        const char* problem;  // part of the message; empty: accepted
    };
    auto with = [&](auto change) {
        FlyOptions o;
        o.scenarioPath = scenario;
        change(o);
        return o;
    };
    const Case cases[] = {
        {"sound", with([](FlyOptions&) {}), ""},
        {"warp 0", with([](FlyOptions& o) { o.warp = 0; }), "--warp"},
        {"warp 1000000", with([](FlyOptions& o) { o.warp = 1e6; }), ""},
        {"warp 2000000", with([](FlyOptions& o) { o.warp = 2e6; }), "--warp"},
        {"warp nan", with([](FlyOptions& o) { o.warp = std::nan(""); }), "--warp"},
        {"pause at -1", with([](FlyOptions& o) { o.pauseAt = {5, -1}; }), "--pause-at"},
        {"pause at inf", with([](FlyOptions& o) { o.pauseAt = {HUGE_VAL}; }), "--pause-at"},
        {"record over the scenario", with([&](FlyOptions& o) { o.recordPath = scenario; }), "same file as the scenario"},
        {"save over the record", with([&](FlyOptions& o) { o.recordPath = o.savePath = (dir / "r").string(); }),
         "same file as --record"},
    };
    for (const Case& c : cases) {
        const std::string problem = CheckOptions(c.options);
        if (*c.problem == 0) {
            EXPECT_EQ(problem, "") << c.what;
        } else {
            EXPECT_NE(problem.find(c.problem), std::string::npos) << c.what << ": " << problem;
        }
    }
    std::filesystem::remove_all(dir);
}

// A save of a live session that cannot be written (its folder is a file, a
// disk full) is a line on the timeline, and the flight goes on to the frames
// after it; kelvane run stops there.
TEST(FlySave, ASaveThatCannotBeWrittenIsToldAndTheFlightGoesOn) {
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / ("fly-save-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "notdir") << "a file, not a folder\n";
    ScenarioFile file;
    std::string error;
    ASSERT_TRUE(ParseScenario("VESSEL Rock rock\n  STATUS Landed\n  POS 0 0 6371000\nEND\n", "rock.scn", file, error))
        << error;
    for (const bool live : {true, false}) {
        std::ostringstream timeline;
        Mission mission({}, &timeline);
        if (live) mission.FlyOnWhenASaveFails();
        ASSERT_TRUE(mission.Load(file, std::nullopt, error)) << error;
        Event save;
        save.kind = EventKind::Save;
        save.name = (dir / "notdir" / "at.scn").string();
        mission.AddEvent(save);
        EXPECT_EQ(mission.Frame(error), live) << error;
        if (!live) {
            EXPECT_NE(error.find("cannot write " + save.name), std::string::npos) << error;
            continue;
        }
        EXPECT_NE(timeline.str().find("host: scenario not saved: cannot write " + save.name), std::string::npos)
            << timeline.str();
        for (int i = 0; i < 3; ++i) EXPECT_TRUE(mission.Frame(error)) << error;
        EXPECT_EQ(mission.Frames(), 4);
    }
    std::filesystem::remove_all(dir);
}
