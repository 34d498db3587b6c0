// kelvane validate as a user runs it: the project's plug-in passes every
// check; a deliberately faulty one fails with reasons that name the fault,
// the seed that replays it and the files that hold a mismatch.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <elf.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

const std::vector<std::string> CHECKS = {"exports",        "imports", "lifecycle",      "call-order",
                                         "round-trip",     "hostile-blocks", "locale",  "leaks",
                                         "configurations", "stack-blocks",   "shuttles"};

struct Output {
    int status = -1;
    std::vector<std::string> lines;  ///< stdout
    std::string err;

    /// The line of a check ("pass  name: ...", "FAIL  name: ...", "CRASH name: ...").
    std::string Of(const std::string& check) const {
        const std::regex line("^(pass|skip|FAIL|CRASH|TIMEOUT) +" + check + ": ");
        for (const std::string& l : lines)
            if (std::regex_search(l, line)) return l;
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

    Output Kelvane(const std::string& args, const std::string& env = "") const {
        const std::string out = (dir / "stdout").string(), err = (dir / "stderr").string();
        const int status =
            std::system((env + " " + KELVANE_PROGRAM + " validate " + args + " >" + out + " 2>" + err).c_str());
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
        EXPECT_EQ(r.lines.back(), std::to_string(CHECKS.size()) + " passed, 0 failed; 0 skipped, 0 crashed, 0 timed out")
            << r.Text();
        for (const std::string& check : CHECKS) EXPECT_EQ(r.Of(check).rfind("pass  ", 0), 0u) << check << "\n" << r.Text();
        EXPECT_NE(r.Of("locale").find("de_DE"), std::string::npos) << "the machine has a comma locale\n" << r.Text();
    }
}

// The faulty plug-in: its extra export, its growing counter and its crash are
// each reported as the check's failure, with a seed, and every check of any
// plug-in still runs; the stack's own checks do not run for its class.
TEST_F(Validate, AFaultyPluginFailsWithReasonsAndSeeds) {
    const std::filesystem::path failures = dir / "failures";
    const Output r = Kelvane(std::string(FAULTY_PLUGIN) + " --quick --seed 41 --timeout 120 --failures " + failures.string());
    ASSERT_FALSE(r.lines.empty()) << r.Text();
    EXPECT_EQ(r.status, 1) << r.Text();
    EXPECT_EQ(r.lines.back(), "4 passed, 4 failed; 0 skipped, 1 crashed, 0 timed out") << r.Text();
    for (const char* stackOnly : {"configurations", "stack-blocks", "shuttles"})
        EXPECT_EQ(r.Of(stackOnly), "") << r.Text();

    const std::string exports = r.Of("exports");
    EXPECT_EQ(exports.rfind("FAIL  exports: exports 1 symbol besides the ten callbacks: kvcFaultyHelper", 0), 0u)
        << r.Text();

    const std::string crash = r.Of("call-order");
    EXPECT_EQ(crash.rfind("CRASH call-order: ", 0), 0u) << r.Text();
    // A sanitizer build's handler reports the signal itself and ends the process.
    EXPECT_TRUE(std::regex_search(crash, std::regex("crashed with SIGSEGV|the sanitizer says: ERROR: AddressSanitizer: SEGV")))
        << crash;
    EXPECT_NE(crash.find(": kvcConsumeKey of "), std::string::npos) << crash;

    // The counter: saved as n, reloaded and saved again as n + 1; both files hold it.
    const std::string trip = r.Of("round-trip");
    EXPECT_EQ(trip.rfind("FAIL  ", 0), 0u) << r.Text();
    std::smatch counts;
    ASSERT_TRUE(std::regex_search(trip, counts, std::regex("line 1: 'SAVES (\\d+)' became 'SAVES (\\d+)'"))) << trip;
    EXPECT_EQ(std::stol(counts[2].str()), std::stol(counts[1].str()) + 1) << trip;
    std::smatch files;
    ASSERT_TRUE(std::regex_search(trip, files, std::regex("expected lines in (\\S+), actual in (\\S+),"))) << trip;
    EXPECT_EQ(Slurp(files[1].str()), "SAVES " + counts[1].str() + "\n");
    EXPECT_EQ(Slurp(files[2].str()), "SAVES " + counts[2].str() + "\n");
    EXPECT_EQ(std::filesystem::path(files[1].str()).parent_path(), failures);

    EXPECT_NE(r.Of("lifecycle").find("saves other lines when saved again at once"), std::string::npos) << r.Text();
    EXPECT_EQ(r.Of("hostile-blocks").rfind("pass  ", 0), 0u) << r.Text();
    for (const char* sound : {"imports", "locale", "leaks"}) EXPECT_EQ(r.Of(sound).rfind("pass  ", 0), 0u) << r.Text();

    // Every failure names the seed that replays it, and the replay fails alike.
    std::smatch seed;
    ASSERT_TRUE(std::regex_search(crash, seed, std::regex("\\[seed (\\d+); replay: kelvane validate (\\S+ --seed \\d+ "
                                                          "--only call-order --quick --timeout 120 --failures \\S+)\\]$")))
        << crash;
    const Output replay = Kelvane(seed[2].str());
    EXPECT_EQ(replay.status, 1);
    EXPECT_EQ(replay.lines.back(), "0 passed, 1 failed; 0 skipped, 1 crashed, 0 timed out") << replay.Text();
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

namespace {

// The report holds what the lines say, check by check, for a CI system to read.
TEST_F(Validate, TheReportHoldsEveryCheckWithItsStatusReplayAndFiles) {
    const std::filesystem::path report = dir / "out" / "report.json";
    std::filesystem::create_directories(report.parent_path());
    const Output r = Kelvane(std::string(FAULTY_PLUGIN) + " --quick --seed 41 --only exports --only call-order "
                             "--only round-trip --only locale --report " + report.string());
    EXPECT_EQ(r.status, 1) << r.Text();
    const nlohmann::json j = nlohmann::json::parse(Slurp(report));
    EXPECT_EQ(j["plugin"], std::filesystem::path(FAULTY_PLUGIN).string());
    EXPECT_EQ(j["seed"], 41);
    EXPECT_EQ(j["passed"], 1);
    EXPECT_EQ(j["failed"], 3);
    EXPECT_EQ(j["crashed"], 1);
    EXPECT_EQ(j["timed_out"], 0);
    EXPECT_EQ(j["skipped"], 0);
    ASSERT_EQ(j["checks"].size(), 4u);
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"exports", "failed"}, {"call-order", "crashed"}, {"round-trip", "failed"}, {"locale", "passed"}};
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const nlohmann::json& c = j["checks"][i];
        EXPECT_EQ(c["name"], expected[i].first);
        EXPECT_EQ(c["status"], expected[i].second);
        const std::string line = r.Of(expected[i].first);
        EXPECT_NE(line.find(c["reason"].get<std::string>()), std::string::npos) << line;
        if (expected[i].second == "passed") {
            EXPECT_FALSE(c.contains("replay"));
            continue;
        }
        EXPECT_NE(line.find("replay: " + c["replay"].get<std::string>() + "]"), std::string::npos) << line;
    }
    // The round trip's three files, each named in its reason and present.
    const nlohmann::json& files = j["checks"][2]["files"];
    ASSERT_EQ(files.size(), 3u) << j.dump(2);
    for (const auto& f : files) {
        EXPECT_TRUE(std::filesystem::exists(f.get<std::string>())) << f;
        EXPECT_NE(j["checks"][2]["reason"].get<std::string>().find(f.get<std::string>()), std::string::npos);
    }
    // Without --failures the files lie in a folder of this run that its user alone may read.
    const std::filesystem::path folder = std::filesystem::path(files[0].get<std::string>()).parent_path();
    EXPECT_EQ(folder.filename().string().rfind("kelvane-validate-" + std::to_string(getuid()) + "-", 0), 0u) << folder;
    EXPECT_EQ(std::filesystem::status(folder).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_all);
    const Output again = Kelvane(std::string(FAULTY_PLUGIN) + " --quick --seed 41 --only round-trip");
    EXPECT_EQ(again.Of("round-trip").find(folder.string() + "/"), std::string::npos) << again.Text();
    std::filesystem::remove_all(folder);
    std::smatch other;
    const std::string line = again.Of("round-trip");
    ASSERT_TRUE(std::regex_search(line, other, std::regex(" (/\\S+/kelvane-validate-[0-9]+-[A-Za-z0-9]{6})/")))
        << line;
    std::filesystem::remove_all(other[1].str());
}

// A seed outside 0 .. 2^64-1 is refused, not wrapped; so is a timeout that is no span of time.
TEST_F(Validate, OptionsOutOfRangeAreRefusedWithOneLine) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"--seed -1", "--seed: a seed is a whole number"},
        {"--seed 18446744073709551616", "--seed: a seed is a whole number"},
        {"--seed 1.5", "--seed: a seed is a whole number"},
        {"--seed 0x10", "--seed: a seed is a whole number"},
        {"--timeout 0", "--timeout:"},
        {"--timeout nan", "--timeout:"},
        {"--timeout inf", "--timeout:"},
        {"--report " + (dir / "notdir" / "r.json").string(), "notdir is not a folder"},
    };
    std::ofstream(dir / "notdir") << "a file, not a folder\n";
    for (const auto& [args, says] : cases) {
        const Output r = Kelvane(std::string(CORVANTA_PLUGIN) + " --only exports " + args);
        EXPECT_NE(r.status, 0) << args;
        EXPECT_TRUE(r.lines.empty()) << args << "\n" << r.Text();
        EXPECT_EQ(r.err.rfind("kelvane: ", 0), 0u) << args << "\n" << r.err;
        EXPECT_NE(r.err.find(says), std::string::npos) << args << "\n" << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << args << "\n" << r.err;
    }
}

}  // namespace

namespace {

// A check that cannot run says so and counts apart: without any locale to
// load (an empty LOCPATH) the comma locale is skipped, not passed.
TEST_F(Validate, ASkippedCheckIsNeitherPassedNorFailed) {
    const std::filesystem::path noLocales = dir / "no-locales";
    std::filesystem::create_directories(noLocales);
    const Output r = Kelvane(std::string(CORVANTA_PLUGIN) + " --quick --seed 3 --only exports --only locale --report " +
                                 (dir / "report.json").string(),
                             "LOCPATH=" + noLocales.string());
    EXPECT_EQ(r.status, 0) << r.Text();
    EXPECT_EQ(r.Of("locale").rfind("skip  locale: no locale with a comma as decimal mark is installed", 0), 0u)
        << r.Text();
    EXPECT_EQ(r.lines.back(), "1 passed, 0 failed; 1 skipped, 0 crashed, 0 timed out") << r.Text();
    const nlohmann::json j = nlohmann::json::parse(Slurp(dir / "report.json"));
    EXPECT_EQ(j["checks"][1]["status"], "skipped");
    EXPECT_EQ(j["skipped"], 1);
    EXPECT_EQ(j["passed"], 1);
}

// --help lists the checks of any plug-in apart from those of the stack.
TEST_F(Validate, HelpListsTheStacksChecksApart) {
    const Output r = Kelvane("--help");
    const std::string text = r.Text();
    const std::size_t any = text.find("Checks of any vessel plug-in:");
    const std::size_t stack = text.find("Checks of the class Corvanta only");
    ASSERT_NE(any, std::string::npos) << text;
    ASSERT_NE(stack, std::string::npos) << text;
    for (const std::string& check : CHECKS) {
        const std::size_t at = text.find("\n  " + check + " ");
        ASSERT_NE(at, std::string::npos) << check;
        const bool stackOnly = check == "configurations" || check == "stack-blocks" || check == "shuttles";
        EXPECT_EQ(at > stack, stackOnly) << check;
        EXPECT_GT(at, any) << check;
    }
}

}  // namespace

namespace {

// A file that is no ELF shared object of this machine is no plug-in: one
// line says what it is instead, with an exit code of its own, and no check runs.
TEST_F(Validate, AFileThatIsNoSharedObjectIsOneLineAndExitCodeThree) {
    auto elf = [](unsigned char elfClass, Elf64_Half type, Elf64_Half machine) {
        Elf64_Ehdr h{};
        std::memcpy(h.e_ident, ELFMAG, SELFMAG);
        h.e_ident[EI_CLASS] = elfClass;
        h.e_ident[EI_DATA] = ELFDATA2LSB;
        h.e_ident[EI_VERSION] = EV_CURRENT;
        h.e_type = type;
        h.e_machine = machine;
        return std::string(reinterpret_cast<const char*>(&h), sizeof h);
    };
#if defined(__aarch64__)
    const Elf64_Half own = EM_AARCH64, other = EM_X86_64;
#else
    const Elf64_Half own = EM_X86_64, other = EM_AARCH64;
#endif
    const struct {
        std::string bytes;
        std::string is;
    } files[] = {
        {"VESSEL Pip Probe\nEND\n", "is not an ELF file"},
        {"", "is not an ELF file"},
        {"\x7f" "ELF", "is not an ELF file"},
        {elf(ELFCLASS32, ET_DYN, own), "is not a 64-bit little-endian ELF file"},
        {elf(ELFCLASS64, ET_EXEC, own), "is not a shared object"},
        {elf(ELFCLASS64, ET_REL, own), "is not a shared object"},
        {elf(ELFCLASS64, ET_DYN, other),
         "is a shared object for another kind of processor (ELF machine " + std::to_string(other) + ")"},
    };
    for (const auto& f : files) {
        const std::filesystem::path junk = dir / "libJunk.so";
        std::ofstream(junk, std::ios::binary) << f.bytes;
        const Output r = Kelvane(junk.string() + " --quick --seed 1 --report " + (dir / "r.json").string());
        EXPECT_EQ(r.status, 3) << r.Text();
        EXPECT_TRUE(r.lines.empty()) << r.Text();
        EXPECT_EQ(r.err, "kelvane: " + junk.string() + ": not a plug-in: the file " + f.is + "\n");
        EXPECT_FALSE(std::filesystem::exists(dir / "r.json"));
    }
}

}  // namespace
