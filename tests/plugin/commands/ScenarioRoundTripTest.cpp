// Save, load into a fresh vessel, save again: random states in every
// configuration, under the "C" locale and under one with a decimal comma.
#include "ScenarioFixture.h"

#include "base/ModuleConstants.h"

#include <clocale>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <random>

namespace {

using corvanta::ShuttleVessel;

// Draws a vessel state, saves it, loads the lines into a second vessel and compares both the
// second save and the restored fields. The states depend on the seed and on the order of the
// draws, so a draw added or moved in RandomShuttle changes every state after it.
class RoundTrip : public ScenarioFixture {
protected:
    /// A state a scenario can hold, drawn at random; the clock is set for the save.
    ShuttleVessel& RandomShuttle(corvanta::StackConfig config) {
        auto& s = NewShuttle("Kite" + std::to_string(count++));
        std::uniform_real_distribution<double> unit(0, 1), metres(-20, 20), time(0, 500);
        std::uniform_int_distribution<int> mech(0, 3), coin(0, 1);
        s.staging.config = config;
        world.simt = time(rng);
        // Puts ignition up to 125 seconds before the save; the result may be negative when the
        // clock is still low.
        s.staging.srbIgnitionTime = world.simt - time(rng) * 0.25;
        s.door.status = static_cast<corvanta::MechStatus>(mech(rng));
        s.door.proc = unit(rng);
        s.gear.status = static_cast<corvanta::MechStatus>(mech(rng));
        s.gear.proc = unit(rng);
        s.payload.offset = {metres(rng), metres(rng), metres(rng)};
        s.payload.grapplePos = {metres(rng), metres(rng), metres(rng)};
        // Joint limits in degrees, lowest and highest, in the order of arm.angle; the draw is
        // turned into radians.
        const double limits[6][2] = {{-2, 145}, {-180, 180}, {-160, 2}, {-120, 120}, {-120, 120}, {-447, 447}};
        for (int j = 0; j < 6; ++j)
            s.arm.angle[j] = std::uniform_real_distribution<double>(limits[j][0], limits[j][1])(rng) * corvanta::RAD;
        s.payload.jettisoned = coin(rng);
        s.payload.grappled = coin(rng);
        RandomName(s.payload.className);
        RandomName(s.payload.mesh);
        s.payload.meshGroups = std::uniform_int_distribution<int>(-1000, 1000)(rng);
        return s;
    }

    void RandomName(char (&field)[corvanta::NAME_SIZE]) {
        // At least one character and at most NAME_SIZE - 1, which leaves room for the terminator.
        // The characters run from '!' to '~', 94 in all, so a name is never empty and never holds
        // a space.
        const std::size_t length = std::uniform_int_distribution<std::size_t>(1, corvanta::NAME_SIZE - 1)(rng);
        for (std::size_t i = 0; i < length; ++i) field[i] = static_cast<char>('!' + rng() % ('~' - '!' + 1));
        field[length] = '\0';
    }

    /// Saves the shuttle, loads the lines into a fresh one on a clock that
    /// starts at 0, and expects the second save to match the first; gives the fresh one.
    ShuttleVessel& SaveLoadSave(ShuttleVessel& a) {
        const auto all = SaveAll(a);
        std::vector<std::string> first;
        for (const auto& l : all)
            if (!IsHostLine(l)) first.push_back(l);
        // With the clock at 0, the ignition time has to be rebuilt from the elapsed time. Saved at
        // 300 with ignition at 250, the copy gets -50, and its own save again finds 50 seconds
        // elapsed.
        world.simt = 0;
        auto& b = NewShuttle("Copy" + std::to_string(count++));
        Load(b, all);
        EXPECT_EQ(hostError, "") << "the host's own lines reach the host";
        EXPECT_EQ(Save(b), first);
        return b;
    }

    static void ExpectRestored(const ShuttleVessel& a, double savedAt, const ShuttleVessel& b) {
        EXPECT_EQ(b.staging.config, a.staging.config);
        // The ignition time is compared for the boost configuration only; elsewhere the copy may
        // differ.
        if (a.staging.config == corvanta::ConfigBoost) {
            EXPECT_EQ(b.staging.srbIgnitionTime, -(savedAt - a.staging.srbIgnitionTime));
        }
        EXPECT_EQ(b.door.status, a.door.status);
        EXPECT_EQ(b.gear.status, a.gear.status);
        // The text keeps four decimals, so the value can be off by half of the last one:
        // 0.12345678 comes back as 0.1235, a difference of 0.00004322. The extra 1e-15 allows for
        // rounding in the subtraction.
        EXPECT_NEAR(b.door.proc, a.door.proc, 0.00005 + 1e-15);
        EXPECT_NEAR(b.gear.proc, a.gear.proc, 0.00005 + 1e-15);
        for (int j = 0; j < 6; ++j) EXPECT_EQ(b.arm.angle[j], a.arm.angle[j]) << j;
        EXPECT_EQ(b.payload.jettisoned, a.payload.jettisoned);
        EXPECT_EQ(b.payload.grappled, a.payload.grappled);
        EXPECT_STREQ(b.payload.className, a.payload.className);
        EXPECT_STREQ(b.payload.mesh, a.payload.mesh);
        EXPECT_EQ(b.payload.offset, a.payload.offset);
        EXPECT_EQ(b.payload.meshGroups, a.payload.meshGroups);
        // Saved relative to the offset and added back: equal up to one rounding.
        EXPECT_NEAR(b.payload.grapplePos.x, a.payload.grapplePos.x, 1e-14);
        EXPECT_NEAR(b.payload.grapplePos.y, a.payload.grapplePos.y, 1e-14);
        EXPECT_NEAR(b.payload.grapplePos.z, a.payload.grapplePos.z, 1e-14);
    }

    // GoogleTest makes a new fixture for each test, so each one starts from this seed and a
    // failing state can be repeated.
    std::mt19937 rng{7};
    int count = 0;
};

TEST_F(RoundTrip, EveryConfigurationOverManyRandomStates) {
    for (auto config : {corvanta::ConfigPad, corvanta::ConfigBoost, corvanta::ConfigTank, corvanta::ConfigShuttle}) {
        for (int i = 0; i < 150; ++i) {
            SCOPED_TRACE(testing::Message() << "configuration " << config << ", state " << i);
            auto& a = RandomShuttle(config);
            // Read before SaveLoadSave, which sets the clock back to 0.
            const double savedAt = world.simt;
            auto& b = SaveLoadSave(a);
            ExpectRestored(a, savedAt, b);
            // Ends at the first bad state, which the trace names, instead of repeating the failure
            // over up to 600 states.
            if (HasFailure()) return;
        }
    }
}

TEST_F(RoundTrip, DoorAndGearTextsAreFourDecimals) {
    auto& s = NewShuttle();
    s.door.status = corvanta::MechOpen;
    s.door.proc = 1;
    s.gear.status = corvanta::MechOpening;
    s.gear.proc = 0.12345678;
    const auto lines = Save(s);
    EXPECT_EQ(lines[1], "CARGODOOR 1 1.0000");
    EXPECT_EQ(lines[2], "GEAR 3 0.1235");
    const auto strings = CallsOf("kapiWriteScenario_string");
    ASSERT_GE(strings.size(), 2u);
    EXPECT_EQ(Arg<std::string>(strings[0], 1), "CARGODOOR");
    EXPECT_EQ(Arg<std::string>(strings[0], 2), "1 1.0000");
}

/// Switches the process to a locale whose decimal mark is a comma, and back.
class CommaLocale {
public:
    CommaLocale() {
        const char* old = std::setlocale(LC_ALL, nullptr);
        // Copied at once, because a later setlocale call may overwrite the string it returned.
        previous_ = old ? old : "C";
        for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "de_DE", "fr_FR.UTF-8", "fr_FR.utf8", "nl_NL.UTF-8",
                                 "ru_RU.UTF-8", "es_ES.UTF-8", "it_IT.UTF-8"}) {
            // A locale can be installed and still use a point, so the mark itself is checked. A
            // failed check leaves that locale switched on, which is why the constructor restores
            // the old one after the loop.
            if (std::setlocale(LC_ALL, name) && std::strcmp(std::localeconv()->decimal_point, ",") == 0) {
                active_ = true;
                return;
            }
        }
        std::setlocale(LC_ALL, previous_.c_str());
    }
    // Runs on each way out of the test, including a failed assertion or a skip, so the comma does
    // not leak into later tests of the same process.
    ~CommaLocale() { std::setlocale(LC_ALL, previous_.c_str()); }
    bool Active() const { return active_; }

private:
    std::string previous_;
    bool active_ = false;
};

TEST_F(RoundTrip, ACommaLocaleLoadsAndSavesTheSameLines) {
    // The same states, saved and loaded once in the "C" locale and once in the comma locale.
    std::vector<std::vector<std::string>> plain;
    for (auto config : {corvanta::ConfigPad, corvanta::ConfigBoost, corvanta::ConfigTank, corvanta::ConfigShuttle})
        for (int i = 0; i < 10; ++i) plain.push_back(Save(SaveLoadSave(RandomShuttle(config))));

    CommaLocale comma;
    if (!comma.Active()) {
        // CI installs one (./corvanta does): there a missing locale is a fault of the machine, not a pass.
        const char* ci = std::getenv("CI");
        if (ci && std::string(ci) == "true") FAIL() << "CI=true, but no locale with a decimal comma is installed";
        GTEST_SKIP() << "no locale with a decimal comma is installed";
    }
    char probe[32];
    std::snprintf(probe, sizeof probe, "%.1f", 0.5);
    // Proves that C formatting really writes a comma now; otherwise the rest could pass without
    // testing anything.
    ASSERT_STREQ(probe, "0,5") << "the process formats with a comma now";

    // Back to the fixture's first seed, so the loop below draws the same 40 states in the same
    // order as the plain run. Only the vessel names differ, since count keeps rising, so the
    // module's lines must not contain them.
    rng.seed(7);
    std::size_t n = 0;
    for (auto config : {corvanta::ConfigPad, corvanta::ConfigBoost, corvanta::ConfigTank, corvanta::ConfigShuttle})
        for (int i = 0; i < 10; ++i) {
            auto& a = RandomShuttle(config);
            const double savedAt = world.simt;
            auto& b = SaveLoadSave(a);
            ExpectRestored(a, savedAt, b);
            EXPECT_EQ(Save(b), plain[n++]);
        }

    auto& s = NewShuttle();
    // Also covers a keyword in small letters and a number with an exponent. A reader that followed
    // the locale would stop at the point and take 0.25 as 0.
    Load(s, {"CONFIGURATION 3", "cargodoor 3 0.25", "GEAR 1 0.5", "ARM_SH_P 1.5e-1"});
    EXPECT_EQ(s.door.proc, 0.25);
    EXPECT_EQ(s.gear.proc, 0.5);
    EXPECT_EQ(s.arm.angle[0], 0.15);
    const auto lines = Save(s);
    EXPECT_EQ(lines[1], "CARGODOOR 3 0.2500");
    EXPECT_EQ(lines[2], "GEAR 1 0.5000");
}

}  // namespace
