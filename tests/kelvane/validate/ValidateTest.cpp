// kelvane validate as a user runs it: the project's plug-in passes every
// check; a deliberately faulty one fails with reasons that name the fault,
// the seed that replays it and the files that hold a mismatch.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

const std::vector<std::string> CHECKS = {"exports",        "lifecycle", "call-order", "round-trip",
                                         "hostile-blocks", "locale",    "shuttles"};

struct Output {
    int status = -1;
    std::vector<std::string> lines;  ///< stdout
    std::string err;

    /// The line of a check ("pass  name: ..." or "FAIL  name: ...").
    std::string Of(const std::string& check) const {
        for (const std::string& l : lines)
            if (l.size() > 6 && l.compare(6, check.size() + 1, check + ":") == 0) return l;
        return {};
    }
    std::string Text() const {
        std::string t;
        for (const std::string& l : lines) t += l + "\n";
        return t + err;
    }
};

std::string Slurp(const std::filesystem::path& p) {
    std::ifstream f(p);
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
}

class Validate : public ::testing::Test {
protected:
    Validate() {
        dir = std::filesystem::temp_directory_path() /
              ("kelvane-validate-test-" + std::to_string(getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
    }
    ~Validate() override { std::filesystem::remove_all(dir); }

    Output Kelvane(const std::string& args) const {
        const std::string out = (dir / "stdout").string(), err = (dir / "stderr").string();
        const int status = std::system((std::string(KELVANE_PROGRAM) + " validate " + args + " >" + out + " 2>" + err).c_str());
        Output r;
        r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        std::istringstream text(Slurp(out));
        for (std::string line; std::getline(text, line);) r.lines.push_back(line);
        r.err = Slurp(err);
        return r;
    }

    std::filesystem::path dir;
};

// The project's plug-in, found by class and by path, passes every check.
TEST_F(Validate, TheProjectsPluginPassesEveryCheck) {
    for (const std::string& target :
         {std::string("Corvanta --modules ") + CORVANTA_MODULES_DIR, std::string(CORVANTA_PLUGIN)}) {
        const Output r = Kelvane(target + " --quick --seed 7");
        ASSERT_FALSE(r.lines.empty()) << r.Text();
        EXPECT_EQ(r.status, 0) << r.Text();
        EXPECT_EQ(r.lines.back(), "7 passed, 0 failed") << r.Text();
        for (const std::string& check : CHECKS) EXPECT_EQ(r.Of(check).rfind("pass  ", 0), 0u) << check << "\n" << r.Text();
        EXPECT_NE(r.Of("locale").find("de_DE"), std::string::npos) << "the machine has a comma locale\n" << r.Text();
    }
}

// The faulty plug-in: its extra export, its growing counter and its crash are
// each reported as the check's failure, with a seed, and every check still runs.
TEST_F(Validate, AFaultyPluginFailsWithReasonsAndSeeds) {
    const std::filesystem::path failures = dir / "failures";
    const Output r = Kelvane(std::string(FAULTY_PLUGIN) + " --quick --seed 41 --failures " + failures.string());
    ASSERT_FALSE(r.lines.empty()) << r.Text();
    EXPECT_EQ(r.status, 1) << r.Text();
    EXPECT_EQ(r.lines.back(), "2 passed, 5 failed") << r.Text();

    const std::string exports = r.Of("exports");
    EXPECT_EQ(exports.rfind("FAIL  exports: exports 1 symbol besides the ten callbacks: kvcFaultyHelper", 0), 0u)
        << r.Text();

    const std::string crash = r.Of("call-order");
    EXPECT_EQ(crash.rfind("FAIL  ", 0), 0u) << r.Text();
    // A sanitizer build's handler reports the signal itself and ends the process.
    EXPECT_TRUE(std::regex_search(crash, std::regex("crashed with SIGSEGV|the sanitizer says: ERROR: AddressSanitizer: SEGV")))
        << crash;
    EXPECT_NE(crash.find(": kvcConsumeKey of "), std::string::npos) << crash;

    // The counter: first saved 1, reloaded and saved again 2; both files hold it.
    const std::string trip = r.Of("round-trip");
    EXPECT_EQ(trip.rfind("FAIL  ", 0), 0u) << r.Text();
    EXPECT_NE(trip.find("line 1: 'SAVES 1' became 'SAVES 2'"), std::string::npos) << trip;
    std::smatch files;
    ASSERT_TRUE(std::regex_search(trip, files, std::regex("expected lines in (\\S+), actual in (\\S+),"))) << trip;
    EXPECT_EQ(Slurp(files[1].str()), "SAVES 1\n");
    EXPECT_EQ(Slurp(files[2].str()), "SAVES 2\n");
    EXPECT_EQ(std::filesystem::path(files[1].str()).parent_path(), failures);

    EXPECT_NE(r.Of("lifecycle").find("saves other lines when saved again at once"), std::string::npos) << r.Text();
    EXPECT_NE(r.Of("shuttles").find("Kite-SRB1 was never created"), std::string::npos) << r.Text();
    EXPECT_EQ(r.Of("hostile-blocks").rfind("pass  ", 0), 0u) << r.Text();
    EXPECT_EQ(r.Of("locale").rfind("pass  ", 0), 0u) << r.Text();

    // Every failure names the seed that replays it, and the replay fails alike.
    std::smatch seed;
    ASSERT_TRUE(std::regex_search(crash, seed, std::regex("\\[seed (\\d+); replay: kelvane validate \\S+ --seed \\d+ "
                                                          "--only call-order --quick\\]$")))
        << crash;
    const Output replay = Kelvane(std::string(FAULTY_PLUGIN) + " --only call-order --seed " + seed[1].str());
    EXPECT_EQ(replay.status, 1);
    EXPECT_EQ(replay.lines.back(), "0 passed, 1 failed") << replay.Text();
    EXPECT_NE(replay.Of("call-order").find("in sequence 0, call "), std::string::npos) << replay.Text();
}

// What the validator cannot start on is one line on stderr and exit code 2.
TEST_F(Validate, NoPluginIsOneLineAndExitCodeTwo) {
    for (const std::string& target : {std::string("NoSuchClass --modules ") + CORVANTA_MODULES_DIR,
                                      (dir / "none.so").string()}) {
        const Output r = Kelvane(target);
        EXPECT_EQ(r.status, 2) << target;
        EXPECT_TRUE(r.lines.empty()) << r.Text();
        EXPECT_EQ(r.err.rfind("kelvane: no plug-in", 0), 0u) << r.err;
    }
}

}  // namespace
