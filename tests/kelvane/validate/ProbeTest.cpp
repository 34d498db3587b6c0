// The example probe and its faulty variants, each built against the
// installed kit by a CMake project of its own: the probe flies in kelvane run
// and passes every check of any plug-in; each variant fails exactly the
// check its fault is for, with the status it should have, and its replay
// fails alike.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

const std::vector<std::string> ANY_PLUGIN_CHECKS = {"exports",        "imports", "lifecycle", "call-order",
                                                    "round-trip",     "hostile-blocks", "locale", "leaks"};

std::string Slurp(const fs::path& p) {
    std::ifstream f(p);
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
}

class Probe : public ::testing::Test {
protected:
    Probe() {
        // A variant's test is named "Fails/Leaks": one folder, not two.
        std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::replace(name.begin(), name.end(), '/', '-');
        dir = fs::temp_directory_path() / ("kelvane-probe-test-" + std::to_string(getpid()) + "-" + name);
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    ~Probe() override { fs::remove_all(dir); }

    /// Runs the kit's kelvane from inside `dir`; its exit status, stdout in `out`.
    int Kelvane(const std::string& args, std::string& out, const std::string& env = "") const {
        const std::string command = "cd " + dir.string() + " && " + env + " " + KIT_KELVANE + " " + args +
                                    " >stdout 2>stderr";
        const int status = std::system(command.c_str());
        out = Slurp(dir / "stdout") + Slurp(dir / "stderr");
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    fs::path dir;
};

TEST_F(Probe, TheExampleFliesInTheHeadlessHost) {
    std::string out;
    const std::string example = PROBE_EXAMPLE_DIR;
    ASSERT_EQ(Kelvane("run " + example + "/probe.scn --events " + example + "/probe.events --modules " + PROBE_DIR +
                          " --until 22 --save end.scn",
                      out),
              0)
        << out;
    EXPECT_NE(out.find("Pip: loaded, class Probe (plug-in libProbe.so)"), std::string::npos) << out;
    // The antenna's animation is the probe's own, no arm of the stack.
    EXPECT_NE(out.find("     1.000  Pip: animation starts\n"), std::string::npos) << out;
    EXPECT_NE(out.find("Pip: animation ends\n"), std::string::npos) << out;
    EXPECT_EQ(out.find("arm motion"), std::string::npos) << out;
    // 8 s of swing from t = 1 s: half-way out at 5 s, out since 9 s.
    const std::string half = Slurp(dir / "probe-half.scn");
    const std::size_t at = half.find("  ANTENNA ");
    ASSERT_NE(at, std::string::npos) << half;
    const double position = std::stod(half.substr(at + 10));
    EXPECT_NEAR(position, 0.5, 0.01) << half;
    EXPECT_NE(half.find(" 1\n", at), std::string::npos) << half;
    EXPECT_NE(Slurp(dir / "probe-out.scn").find("  ANTENNA 1 1\n"), std::string::npos);
    EXPECT_NE(Slurp(dir / "end.scn").find("  ANTENNA 1 1\n"), std::string::npos);
}

TEST_F(Probe, TheExamplePassesEveryCheckOfAnyPlugin) {
    std::string out;
    EXPECT_EQ(Kelvane(std::string("validate ") + PROBE_DIR + "/libProbe.so --quick --seed 3 --report report.json", out), 0)
        << out;
    const nlohmann::json report = nlohmann::json::parse(Slurp(dir / "report.json"));
    ASSERT_EQ(report["checks"].size(), ANY_PLUGIN_CHECKS.size()) << report.dump(2);
    for (std::size_t i = 0; i < ANY_PLUGIN_CHECKS.size(); ++i) {
        EXPECT_EQ(report["checks"][i]["name"], ANY_PLUGIN_CHECKS[i]);
        EXPECT_EQ(report["checks"][i]["status"], "passed") << report["checks"][i].dump(2);
    }
    EXPECT_NE(out.find(std::to_string(ANY_PLUGIN_CHECKS.size()) + " passed, 0 failed; 0 skipped, 0 crashed, 0 timed out"),
              std::string::npos)
        << out;
    // The round trip and the damaged blocks worked on the probe's own line.
    EXPECT_NE(out.find("1 key of its own"), std::string::npos) << out;
}

struct Fault {
    const char* variant;
    const char* check;
    const char* status;
    const char* says;
    const char* timeout;
    bool leaks = false;  ///< found by the heap figures, so a sanitizer build's leak checker stays out
};

// Each faulty variant, the one check it fails, how, and what the reason says.
const Fault FAULTS[] = {
    {"Leaks", "leaks", "failed", "the heap in use grew by", "60", true},
    {"Overwriting", "leaks", "failed", "the heap in use grew by", "60", true},
    {"Hoarding", "hostile-blocks", "failed", " leaks: 8 loads grew the heap in use by", "60", true},
    {"Standin", "imports", "failed", "will not load it: standin::FormatDouble", "60"},
    {"Reload", "round-trip", "failed", "a block loaded a second time into the same instance saves other lines", "60"},
    {"Trusting", "hostile-blocks", "crashed", "crashed with SIGABRT", "60"},
    {"Waiting", "call-order", "timed out", "did not finish within 10 s; last seen in sequence", "10"},
    {"Defaults", "lifecycle", "failed", "saves other lines than the first fresh one", "60"},
    {"Locale", "locale", "failed", "gives other bytes than in the C locale", "60"},
};

// One test a variant, so that ctest runs them side by side: the hanging one mostly waits.
class FaultyVariant : public Probe, public ::testing::WithParamInterface<Fault> {};

TEST_P(FaultyVariant, FailsExactlyItsCheck) {
    const Fault& f = GetParam();
    const std::string plugin = std::string(FAULTY_PROBES_DIR) + "/libProbe" + f.variant + ".so";
    const std::string shaping = std::string(" --quick --seed 5 --timeout ") + f.timeout + " --failures " +
                                (dir / "failures").string();
    // A sanitizer build's leak checker would fail the leaking variants' checks at their exit:
    // the heap figures alone are to find them.
    const std::string env = f.leaks ? "ASAN_OPTIONS=detect_leaks=0" : "";
    std::string out;
    EXPECT_EQ(Kelvane("validate " + plugin + shaping + " --report report.json", out, env), 1) << out;
    const nlohmann::json report = nlohmann::json::parse(Slurp(dir / "report.json"));
    ASSERT_EQ(report["checks"].size(), ANY_PLUGIN_CHECKS.size()) << out;
    std::string replay;
    for (const nlohmann::json& c : report["checks"]) {
        if (c["name"] != f.check) {
            EXPECT_EQ(c["status"], "passed") << c.dump(2);
            continue;
        }
        EXPECT_EQ(c["status"], f.status) << c.dump(2);
        EXPECT_NE(c["reason"].get<std::string>().find(f.says), std::string::npos) << c.dump(2);
        replay = c["replay"].get<std::string>();
    }
    ASSERT_EQ(replay.rfind("kelvane validate " + plugin + " --seed ", 0), 0u) << replay;
    EXPECT_NE(replay.find(shaping.substr(shaping.find(" --timeout"))), std::string::npos) << replay;
    // The replay, as printed, fails that check the same way.
    EXPECT_EQ(Kelvane(replay.substr(std::string("kelvane ").size()) + " --report replay.json", out, env), 1) << out;
    const nlohmann::json again = nlohmann::json::parse(Slurp(dir / "replay.json"));
    ASSERT_EQ(again["checks"].size(), 1u) << out;
    EXPECT_EQ(again["checks"][0]["name"], f.check);
    EXPECT_EQ(again["checks"][0]["status"], f.status) << again.dump(2);
}

INSTANTIATE_TEST_SUITE_P(Probe, FaultyVariant, ::testing::ValuesIn(FAULTS),
                         [](const ::testing::TestParamInfo<Fault>& p) { return std::string(p.param.variant); });

}  // namespace
