// The keyboard commands through kvcConsumeKey, with the host's delayed-key test.
#include "base/ModuleConstants.h"
#include "staging/StackConstants.h"
#include "support/Figures.h"
#include "support/StandinFixture.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <initializer_list>

namespace {

using corvanta::RAD;
using corvanta::ShuttleVessel;

// Scan codes, used as indexes into the 256-byte key state. The digit keys run on without a gap
// from KEY_1, so KEY_1 + k for k = 0 to 5 gives 0x02 to 0x07, the keys of joints 0 to 5.
// Renumbering one of these breaks the loop in the joint test.
constexpr int LSHIFT = 0x2A, RSHIFT = 0x36, LCONTROL = 0x1D, RCONTROL = 0x9D;
constexpr int KEY_1 = 0x02, KEY_3 = 0x04, KEY_7 = 0x08, KEY_8 = 0x09, KEY_9 = 0x0A, KEY_0 = 0x0B;
constexpr int KEY_E = 0x12, KEY_G = 0x22, KEY_J = 0x24, KEY_K = 0x25;

// Drives the key handler the way the host does: a test gets a vessel from Shuttle(), sends one
// event with Press() and then reads the vessel's fields and the recorded host calls. The
// expectations on that record count on every new shuttle starting with an empty one, while
// settings made on world, such as refuseDelayedKeys, have to outlast the making of a shuttle.
class Keys : public StandinFixture {
protected:
    /// One keyboard event: these keys down, each pressed afresh, every other key up.
    int Press(ShuttleVessel& s, std::initializer_list<int> down) {
        std::array<char, 256> state{};
        // 0x7F sets every bit except the one that counts, so a handler that tested a byte for
        // non-zero would see all 256 keys held down and fail nearly every test here.
        for (int k = 0; k < 256; ++k) state[k] = 0x7F;  // only bit 0x80 means down
        for (int k : down) {
            state[k] = static_cast<char>(0x80);
            // The press is reported to world as well as written into the state array. Tests send
            // the same key twice without moving the clock, as with KEY_8 below, and expect both
            // presses to act.
            world.PressKey(k);
        }
        return kvcConsumeKey(&s, state.data());
    }

    /// The delayed-key tests made, as (code, interval).
    std::vector<std::pair<long long, double>> DelayedKeys() const {
        std::vector<std::pair<long long, double>> out;
        for (const auto& c : CallsOf("kapiAcceptDelayedKey")) out.emplace_back(Arg<long long>(c, 0), Arg<double>(c, 1));
        return out;
    }

    // Writes the configuration field only and runs none of the set-up methods in staging. Tests
    // that look at meshes, plumes or thrusters have to call one of those methods first.
    ShuttleVessel& Shuttle(corvanta::StackConfig config = corvanta::ConfigShuttle) {
        auto& s = NewShuttle();
        s.staging.config = config;
        return s;
    }
};

// Calls the handler directly, since Press() passes a real array on every call.
TEST_F(Keys, NoKeyStateIsNotConsumed) { EXPECT_EQ(Shuttle().commands.ConsumeKey(nullptr), 0); }

TEST_F(Keys, ControlWithoutShiftIsNotConsumed) {
    for (int control : {LCONTROL, RCONTROL}) {
        auto& s = Shuttle();
        EXPECT_EQ(Press(s, {control, KEY_G}), 0);
        EXPECT_EQ(Press(s, {control, KEY_J}), 0);
        EXPECT_EQ(s.gear.status, corvanta::MechClosed);
        EXPECT_FALSE(s.staging.sepRequest);
        // The empty record shows that the handler gives up before it even asks the delayed-key
        // test, which would otherwise be listed here.
        EXPECT_TRUE(Calls().empty()) << RecordText();
    }
}

TEST_F(Keys, ShiftWinsOverControl) {
    for (int shift : {LSHIFT, RSHIFT}) {
        auto& s = Shuttle();
        // Set beforehand so that the shifted key has something to clear. From a false start, the
        // check below would also pass if the handler never touched the field.
        s.staging.focusOnRelease = true;
        EXPECT_EQ(Press(s, {shift, RCONTROL, KEY_J}), 1);
        EXPECT_TRUE(s.staging.sepRequest);
        EXPECT_FALSE(s.staging.focusOnRelease);
    }
}

// The separation key does two things at different points: the focus choice is stored on each
// event, even a refused one, while the request is raised only if the delayed-key test accepts.
// With the test refusing, plain J still sets the focus to true and Shift+J then sets it to false,
// yet sepRequest stays false throughout.
TEST_F(Keys, SeparationKeyChoosesTheFocusOnEveryEvent) {
    auto& s = Shuttle();
    EXPECT_EQ(Press(s, {KEY_J}), 1);
    EXPECT_TRUE(s.staging.sepRequest);
    EXPECT_TRUE(s.staging.focusOnRelease);

    world.refuseDelayedKeys = true;
    auto& refused = Shuttle();
    EXPECT_EQ(Press(refused, {KEY_J}), 1);
    EXPECT_FALSE(refused.staging.sepRequest);
    EXPECT_TRUE(refused.staging.focusOnRelease);
    EXPECT_EQ(Press(refused, {LSHIFT, KEY_J}), 1);
    EXPECT_FALSE(refused.staging.sepRequest);
    EXPECT_FALSE(refused.staging.focusOnRelease);
}

TEST_F(Keys, TheFirstRowDownIsTheOnlyCommand) {
    auto& s = Shuttle();
    EXPECT_EQ(Press(s, {KEY_J, KEY_G}), 1);
    EXPECT_EQ(s.gear.status, corvanta::MechOpening);
    EXPECT_FALSE(s.staging.sepRequest);
    // J would have set this flag even on a refused press, so false proves that its row was never
    // reached. The single delayed-key entry below says the same: G was asked about, J was not.
    EXPECT_FALSE(s.staging.focusOnRelease);
    EXPECT_EQ(DelayedKeys(), (std::vector<std::pair<long long, double>>{{KEY_G, 1}}));
}

TEST_F(Keys, KeysWithoutACommandAreNotConsumed) {
    // KEY_7 has no row at all. G, 8, K, 9 and 0 have a plain row but no shifted one, so with Shift
    // held they must not fall back to the plain command.
    const std::vector<std::vector<int>> events = {{}, {KEY_7}, {LSHIFT, KEY_G}, {RSHIFT, KEY_8}, {LSHIFT, KEY_K},
                                                  {LSHIFT, KEY_9}, {LSHIFT, KEY_0}, {LSHIFT}, {0x01}, {0xFF}};
    for (const auto& keys : events) {
        auto& s = Shuttle();
        int result = -1;
        // An initializer_list cannot be built from a vector at run time, hence one call for each
        // length. An event with three keys would need a case of its own, because the default
        // passes on just the first two.
        switch (keys.size()) {
            case 0: result = Press(s, {}); break;
            case 1: result = Press(s, {keys[0]}); break;
            default: result = Press(s, {keys[0], keys[1]}); break;
        }
        EXPECT_EQ(result, 0) << keys.size();
        EXPECT_TRUE(Calls().empty()) << RecordText();
    }
}

// Every command row asks the host's delayed-key test with its code and interval
// and is consumed, even when the command itself does nothing.
TEST_F(Keys, EveryRowAsksTheDelayedKeyTestWithItsInterval) {
    struct Row {
        bool shift;
        int code;
        double interval;
    };
    // Thirteen plain rows and eight shifted ones. The joint keys 0x02 to 0x07 repeat after 0.1,
    // all the others after 1. A row added to the handler needs an entry here, or its interval goes
    // untested.
    const Row rows[] = {{false, 0x22, 1},  {false, 0x24, 1},  {false, 0x25, 1},  {false, 0x02, 0.1}, {false, 0x03, 0.1},
                        {false, 0x04, 0.1}, {false, 0x05, 0.1}, {false, 0x06, 0.1}, {false, 0x07, 0.1}, {false, 0x09, 1},
                        {false, 0x0A, 1},  {false, 0x0B, 1},  {false, 0x12, 1},  {true, 0x24, 1},   {true, 0x02, 0.1},
                        {true, 0x03, 0.1},  {true, 0x04, 0.1},  {true, 0x05, 0.1},  {true, 0x06, 0.1},  {true, 0x07, 0.1},
                        {true, 0x12, 1}};
    for (bool refuse : {false, true}) {
        for (const Row& r : rows) {
            world.refuseDelayedKeys = refuse;
            auto& s = Shuttle();
            s.arm.angle[0] = 1;  // keeps the platform toggle from rebuilding
            EXPECT_EQ(r.shift ? Press(s, {RSHIFT, r.code}) : Press(s, {r.code}), 1) << r.code;
            // Exactly one entry is expected, so a handler that asked about further rows after the
            // match would fail, as would one that asked twice about the same key.
            EXPECT_EQ(DelayedKeys(), (std::vector<std::pair<long long, double>>{{r.code, r.interval}}))
                << "code " << r.code << (r.shift ? " shifted" : "");
            // A refused key is still consumed, as checked above, but must leave the vessel as it
            // was. focusOnRelease is left out on purpose of this list, because the separation key
            // sets it even when refused.
            if (refuse) {
                EXPECT_FALSE(s.staging.sepRequest || s.staging.evaRequest || s.payload.grappled || s.arm.stowing ||
                             s.arm.moving);
                EXPECT_EQ(s.arm.step, 10 * RAD);
                EXPECT_EQ(s.gear.status, corvanta::MechClosed);
                EXPECT_EQ(s.door.status, corvanta::MechClosed);
            }
        }
    }
}

TEST_F(Keys, PlainRowsSetTheirRequestsAndToggles) {
    auto& s = Shuttle();
    EXPECT_EQ(Press(s, {KEY_8}), 1);
    EXPECT_TRUE(s.payload.grappled);
    EXPECT_EQ(Press(s, {KEY_8}), 1);
    EXPECT_FALSE(s.payload.grappled);
    EXPECT_EQ(Press(s, {KEY_9}), 1);
    EXPECT_TRUE(s.arm.stowing);
    EXPECT_EQ(Press(s, {KEY_E}), 1);
    EXPECT_TRUE(s.staging.evaRequest);
    // Plain E asks for the EVA and must not touch the platform, which belongs to the shifted key.
    EXPECT_FALSE(s.arm.evaPlatform);
    EXPECT_EQ(Press(s, {KEY_K}), 1);
    EXPECT_EQ(s.door.status, corvanta::MechOpening);
}

TEST_F(Keys, JointKeysMoveUpPlainAndDownShifted) {
    auto& s = Shuttle();
    EXPECT_EQ(Press(s, {KEY_1}), 1);  // shoulder pitch up by 10 degrees
    EXPECT_EQ(s.arm.joint, 0);
    EXPECT_EQ(s.arm.target, 10 * RAD);
    EXPECT_TRUE(s.arm.moving);
    // Elbow down by 10 degrees from 0 would be within its range, so the refusal comes from the
    // motion in progress alone. The key is consumed all the same.
    EXPECT_EQ(Press(s, {LSHIFT, KEY_3}), 1);  // refused while a joint moves
    EXPECT_EQ(s.arm.joint, 0);

    auto& elbow = Shuttle();
    EXPECT_EQ(Press(elbow, {KEY_3}), 1);  // 10 degrees up would pass the elbow's 2
    EXPECT_FALSE(elbow.arm.moving);
    EXPECT_EQ(Press(elbow, {RSHIFT, KEY_3}), 1);
    EXPECT_EQ(elbow.arm.joint, 2);
    EXPECT_EQ(elbow.arm.target, -10 * RAD);
    EXPECT_TRUE(elbow.arm.moving);

    // Down by 10 degrees from 0: every joint but the shoulder's pitch (lower limit -2).
    for (int k = 0; k < 6; ++k) {
        auto& down = Shuttle();
        // -1 is no joint's index, so it shows whether the key wrote the field. For k = 0 the
        // target of -10 degrees lies below the limit of -2, and joint, target and moving must all
        // stay untouched.
        down.arm.joint = -1;
        EXPECT_EQ(Press(down, {LSHIFT, KEY_1 + k}), 1);
        EXPECT_EQ(down.arm.moving, k != 0) << k;
        EXPECT_EQ(down.arm.joint, k != 0 ? k : -1);
        EXPECT_EQ(down.arm.target, k != 0 ? -10 * RAD : 0);
    }
}

// Each digit key moves its own joint: up by one step plain, down with either
// Shift. With 1 degree steps every joint can take one either way from 0; the
// motion, followed to its end, leaves every other joint where it was.
TEST_F(Keys, EveryJointKeyMovesItsOwnJointInItsOwnDirection) {
    world.simdt = 0.1;
    for (const auto& key : figures::JOINT_KEYS) {
        for (int shift : {0, LSHIFT, RSHIFT}) {
            SCOPED_TRACE(testing::Message() << "key " << key.code << (shift ? " with Shift" : ""));
            auto& s = Shuttle();
            // At the starting step of 10 degrees, shoulder pitch could not go down nor the elbow
            // up. One press brings the step to 1 degree, which fits inside even their limits of -2
            // and 2.
            Press(s, {KEY_0});  // 10 -> 1 degree steps
            const double sense = shift ? -1 : +1;
            EXPECT_EQ(shift ? Press(s, {shift, key.code}) : Press(s, {key.code}), 1);
            ASSERT_TRUE(s.arm.moving);
            EXPECT_EQ(s.arm.joint, key.joint);
            EXPECT_EQ(s.arm.target, sense * figures::RAD);
            // At most 100 steps of 0.1, that is 10 seconds of simulated time. A motion that never
            // ends therefore shows up as a wrong angle below instead of hanging the test.
            for (int i = 0; i < 100 && s.arm.moving; ++i, world.simt += world.simdt) {
                kvcTimestep(&s, world.simt);
                kvcAnimate(&s, world.simt);
            }
            for (int j = 0; j < 6; ++j)
                EXPECT_NEAR(s.arm.angle[j], j == key.joint ? sense * figures::RAD : 0, 1e-7) << "joint " << j;
        }
    }
}

// Starting from 10 degrees, three presses give 1, 0.1 and 10 again, so the last one also checks
// the wrap. The comparison is exact: a step worked out by repeated division could miss it in the
// last bit.
TEST_F(Keys, StepKeyCyclesTenOneAndATenthOfADegree) {
    auto& s = Shuttle();
    const double expected[] = {RAD, 0.1 * RAD, 10 * RAD};
    for (double step : expected) {
        EXPECT_EQ(Press(s, {KEY_0}), 1);
        EXPECT_EQ(s.arm.step, step);
    }
}

TEST_F(Keys, GearKeyActsOnlyOnTheShuttleAlone) {
    for (auto config : {corvanta::ConfigPad, corvanta::ConfigBoost, corvanta::ConfigTank}) {
        auto& s = Shuttle(config);
        EXPECT_EQ(Press(s, {KEY_G}), 1);
        EXPECT_EQ(s.gear.status, corvanta::MechClosed);
        EXPECT_FALSE(s.gear.moving);
        // Looked at before the door key is pressed, so that the record speaks for the gear key
        // alone.
        EXPECT_TRUE(CallsOf("RegisterAnimation").empty()) << RecordText();
        EXPECT_EQ(Press(s, {KEY_K}), 1);  // the doors work in every configuration
        EXPECT_EQ(s.door.status, corvanta::MechOpening);
    }
    auto& s = Shuttle();
    EXPECT_EQ(Press(s, {KEY_G}), 1);
    EXPECT_EQ(s.gear.status, corvanta::MechOpening);
    EXPECT_TRUE(s.gear.moving);
}

// ---------------------------------------------------------------- the EVA platform

class Platform : public Keys {
protected:
    /// The meshes and plumes of a shuttle, as the host holds them.
    struct Visuals {
        // All members are copies, so a snapshot taken before a key press still holds the old state
        // after the host's object has been cleared and rebuilt.
        std::vector<std::string> meshes;
        std::vector<VECTOR3> meshOfs;
        std::vector<std::pair<int, VECTOR3>> exhausts;  ///< type and position
        std::size_t thrusters = 0;
    };
    Visuals Of(const ShuttleVessel& s) const {
        Visuals v;
        const KvObject& h = Host(s);
        // Both lists are filled in the same pass, which keeps meshOfs[i] the offset of meshes[i].
        for (const auto& m : h.meshes) v.meshes.push_back(m.name), v.meshOfs.push_back(m.ofs);
        for (const auto& e : h.exhausts) v.exhausts.emplace_back(e.type, e.pos);
        v.thrusters = h.thrusters.size();
        return v;
    }
    // Runs the real set-up of a configuration, unlike Shuttle(config). Its parameters differ from
    // those of GoogleTest's own SetUp(), so it hides that name inside this class but does not
    // override it.
    static void SetUp(ShuttleVessel& s, corvanta::StackConfig config) {
        switch (config) {
            case corvanta::ConfigPad: s.staging.SetPadConfig(); break;
            case corvanta::ConfigBoost: s.staging.EnterBoostConfig(-10); break;
            case corvanta::ConfigTank: s.staging.SetTankConfig(); break;
            default: s.staging.SetShuttleConfig(); break;
        }
    }
    static void ExpectSame(const Visuals& a, const Visuals& b) {
        EXPECT_EQ(a.meshes, b.meshes);
        EXPECT_EQ(a.meshOfs, b.meshOfs);
        // Stops here when the counts differ, as the loop would otherwise index past the end of b.
        // The assertion leaves only this helper; the calling test goes on.
        ASSERT_EQ(a.exhausts.size(), b.exhausts.size());
        for (std::size_t i = 0; i < a.exhausts.size(); ++i) {
            EXPECT_EQ(a.exhausts[i].first, b.exhausts[i].first) << i;
            EXPECT_EQ(a.exhausts[i].second, b.exhausts[i].second) << i;
        }
        EXPECT_EQ(a.thrusters, b.thrusters);
    }
};

TEST_F(Platform, StowedArmTogglesThePlatformAndRebuildsTheShuttleAlone) {
    auto& s = Shuttle();
    s.staging.SetShuttleConfig();
    // The set-up records host calls too. Without this, the first four operations read below would
    // be those of the set-up and not of the key.
    ClearCalls();
    EXPECT_EQ(Press(s, {LSHIFT, KEY_E}), 1);
    EXPECT_TRUE(s.arm.evaPlatform);
    const auto ops = Ops();
    ASSERT_GE(ops.size(), 4u) << RecordText();
    // The order matters: the key is accepted first, then meshes and both kinds of exhaust are
    // cleared before anything new is added.
    EXPECT_EQ((std::vector<std::string>(ops.begin(), ops.begin() + 4)),
              (std::vector<std::string>{"kapiAcceptDelayedKey", "ClearMeshes", "ClearExhaustRefs", "ClearAttExhaustRefs"}));
    const Visuals v = Of(s);
    ASSERT_GE(v.meshes.size(), 3u) << RecordText();
    EXPECT_EQ(v.meshes[0], "Corvanta");
    EXPECT_EQ(v.meshes[1], "shuttle_eva_plat");
    EXPECT_EQ(v.meshes[2], "sts_sat");
    // The rebuild has to replace the thrusters, not add to them; a second set on top of the first
    // would raise this number.
    EXPECT_EQ(v.thrusters, 27u);

    EXPECT_EQ(Press(s, {RSHIFT, KEY_E}), 1);
    EXPECT_FALSE(s.arm.evaPlatform);
    EXPECT_EQ(Of(s).meshes, (std::vector<std::string>{"Corvanta", "sts_sat"}));
}

// Once the payload has left, the platform rebuild shows the shuttle and the
// platform alone.
TEST_F(Platform, AfterTheReleaseTheRebuildAddsNoPayloadMesh) {
    auto& s = Shuttle();
    s.staging.SetShuttleConfig();
    EXPECT_EQ(Press(s, {KEY_J}), 1);
    // The key only leaves a request; the payload is expected gone once a timestep has acted on it.
    kvcTimestep(&s, world.simt);
    ASSERT_TRUE(s.payload.jettisoned) << RecordText();
    ASSERT_EQ(Of(s).meshes, std::vector<std::string>{"Corvanta"});

    EXPECT_EQ(Press(s, {LSHIFT, KEY_E}), 1);
    ASSERT_TRUE(s.arm.evaPlatform);
    const Visuals v = Of(s);
    EXPECT_EQ(v.meshes, (std::vector<std::string>{"Corvanta", "shuttle_eva_plat"}));
    EXPECT_EQ(v.meshOfs, (std::vector<VECTOR3>{{0, 0, 0}, figures::EVA_PLATFORM_OFS}));
    EXPECT_EQ(v.thrusters, 27u);
    EXPECT_EQ(Press(s, {LSHIFT, KEY_E}), 1);
    EXPECT_EQ(Of(s).meshes, std::vector<std::string>{"Corvanta"});
}

TEST_F(Platform, ToggleOnlyWithJointAnglesThatSumToExactlyZero) {
    struct Case {
        const char* what;
        double angles[6];
        bool toggles;
    };
    const Case cases[] = {
        {"stowed", {0, 0, 0, 0, 0, 0}, true},
        {"one joint at 10 degrees", {0, 0, 0, 0, 10 * RAD, 0}, false},
        {"two exact opposites", {0, 0.3, 0, 0, -0.3, 0}, true},
        {"negative zero", {-0.0, 0, 0, 0, 0, -0.0}, true},
        {"a sum that rounds away from zero", {0.1, 0.2, -0.3, 0, 0, 0}, false},
        {"not a number", {0, 0, 0, 0, 0, std::nan("")}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto& s = Shuttle();
        for (int j = 0; j < 6; ++j) s.arm.angle[j] = c.angles[j];
        EXPECT_EQ(Press(s, {LSHIFT, KEY_E}), 1);
        EXPECT_EQ(s.arm.evaPlatform, c.toggles);
        // Clearing the meshes is the mark of a rebuild, so this ties it to the flag: one rebuild
        // when the platform toggles, none when it does not.
        EXPECT_EQ(CallsOf("ClearMeshes").size(), c.toggles ? 1u : 0u);
    }
}

// The platform mesh stands where the arm's end is on the shuttle alone, so
// only there does the toggle act; in the stack the key is taken and nothing
// changes. On the shuttle alone it rebuilds what the set-up builds with the
// platform mounted.
TEST_F(Platform, TheToggleActsOnTheShuttleAloneOnly) {
    for (auto config : {corvanta::ConfigPad, corvanta::ConfigBoost, corvanta::ConfigTank}) {
        SCOPED_TRACE(testing::Message() << "configuration " << config);
        // Made with the default configuration, so the test leans on the set-up method to store the
        // new one. If it did not, the stowed arm would let the key toggle.
        auto& s = Shuttle();
        SetUp(s, config);
        const Visuals before = Of(s);
        ClearCalls();
        EXPECT_EQ(Press(s, {LSHIFT, KEY_E}), 1);
        EXPECT_FALSE(s.arm.evaPlatform);
        EXPECT_EQ(Ops(), (std::vector<std::string>{"kapiAcceptDelayedKey"})) << RecordText();
        ExpectSame(Of(s), before);
        EXPECT_EQ(std::count(before.meshes.begin(), before.meshes.end(), "shuttle_eva_plat"), 0);
    }

    auto& toggled = Shuttle();
    SetUp(toggled, corvanta::ConfigShuttle);
    EXPECT_EQ(Press(toggled, {LSHIFT, KEY_E}), 1);
    ASSERT_TRUE(toggled.arm.evaPlatform);
    auto& built = Shuttle();
    // Has to be set before the set-up runs, because the set-up reads it to decide whether to add
    // the platform mesh.
    built.arm.evaPlatform = true;
    SetUp(built, corvanta::ConfigShuttle);
    ExpectSame(Of(toggled), Of(built));
    const Visuals v = Of(toggled);
    ASSERT_GE(v.meshes.size(), 2u) << RecordText();
    EXPECT_EQ(v.meshes[1], "shuttle_eva_plat");
    EXPECT_EQ(v.meshOfs[1], (VECTOR3{-2.59805, 1.69209, -5.15524}));
    EXPECT_EQ(std::count(v.meshes.begin(), v.meshes.end(), "Corvanta_tank"), 0);
}

// The toggle leaves burning boosters and their plumes as the burn sized them.
TEST_F(Platform, BurningBoostersKeepTheirPlumesThroughAToggle) {
    auto& s = Shuttle();
    world.simt = 0;
    s.staging.EnterBoostConfig(0);
    world.simt = 20;
    kvcTimestep(&s, world.simt);
    auto scales = [&] {
        std::vector<double> out;
        for (int i = 0; i < 2; ++i)
            if (const auto* e = Host(s).FindExhaust(s.staging.srbExhaust[i])) out.push_back(e->lscale);
        return out;
    };
    const auto burning = scales();
    ASSERT_EQ(burning.size(), 2u);
    // With plumes of zero length, the comparison after the key press would prove little.
    EXPECT_GT(burning[0], 0);

    EXPECT_EQ(Press(s, {LSHIFT, KEY_E}), 1);
    EXPECT_EQ(scales(), burning);
    EXPECT_FALSE(s.arm.evaPlatform);
}

TEST_F(Platform, AnUnknownConfigurationNeitherTogglesNorBuilds) {
    // 9 is none of the four configurations used here. It shows that the toggle is granted to the
    // shuttle alone by name, not to whatever is outside the stack.
    auto& s = Shuttle(static_cast<corvanta::StackConfig>(9));
    EXPECT_EQ(Press(s, {LSHIFT, KEY_E}), 1);
    EXPECT_FALSE(s.arm.evaPlatform);
    EXPECT_EQ(Ops(), (std::vector<std::string>{"kapiAcceptDelayedKey"})) << RecordText();
}

}  // namespace
