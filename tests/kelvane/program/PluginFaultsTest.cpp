// A plug-in that fails in a callback, each way one can (exit, exit(0), _exit, a null
// write, a throw, abort, a hang), under kelvane run, check and validate: the
// exit status is not 0, one line names the plug-in file, the callback and
// the vessel (and for run and check the simulation time), and the folder is
// as it was: no temporary file, no folder made for an output, the --save
// target that stood there untouched. (kelvane fly's column is in
// tests/kelvane/fly/fly_faults.sh.)
#include "Program.h"

#include <unistd.h>

#include <fstream>
#include <string>
#include <tuple>

namespace fs = std::filesystem;

namespace {

struct Fault {
    const char* name;  ///< WAYWARD_FAULT's word
    const char* how;   ///< what the line says the plug-in did
};

#if defined(__SANITIZE_ADDRESS__)
constexpr const char* NULL_WRITE = "exited (status 1)";  // the sanitizer reports it and exits
#else
constexpr const char* NULL_WRITE = "crashed (SIGSEGV)";
#endif

constexpr Fault FAULTS[] = {
    {"exit", "exited (status 7)"},
    {"exit0", "exited (status 0)"},
    {"_exit", "exited (status 7)"},
    {"segv", NULL_WRITE},
    {"throw", "threw an exception (what: a fault asked for in "},  // then the callback's name and ")"
    {"abort", "crashed (SIGABRT)"},
    {"spin", "did not end within 2 s (--timeout) and was stopped"},
};

struct CallbackCase {
    const char* name;
    const char* at;  ///< the simulation time of its first call: at the load, or the first step (0.5 s)
    bool checked;    ///< kelvane check calls it (it loads and looks, and takes no step)
};

constexpr CallbackCase CALLBACKS[] = {
    {"kvcInit", "0.000", true},       {"kvcLoadState", "0.000", true},   {"kvcTimestep", "0.500", false},
    {"kvcSaveState", "0.000", true},  {"kvcConsumeKey", "0.500", false},
};

// The test's name says the case; its value prints no bytes.
void PrintTo(const Fault& f, std::ostream* os) { *os << f.name; }
void PrintTo(const CallbackCase& c, std::ostream* os) { *os << c.name; }

using Param = std::tuple<Fault, CallbackCase, std::string>;

class PluginFaults : public ProgramDir, public ::testing::WithParamInterface<Param> {
protected:
    void SetUp() override {
        Write("s.scn", "STEP 0.5\nVESSEL F Wayward\nEND\n");
        Write("k.events", "0.5 key K\n");
        Write("keep.scn", "the save of an earlier run\n");
        fs::create_directory(dir / "mods");
        fs::copy_file(WAYWARD_PLUGIN, dir / "mods/libWayward.so");
        // validate's own temporary files and failures, out of the folder looked at
        fs::create_directory(temporary);
    }
    void TearDown() override { fs::remove_all(temporary); }
    const fs::path temporary = dir.string() + "-tmp";
};

std::string How(const Fault& f, const CallbackCase& c) {
    return f.how + (std::string(f.name) == "throw" ? std::string(c.name) + ")" : std::string());
}

TEST_P(PluginFaults, FailWithOneLineAndLeaveTheFolderAsItWas) {
    const auto& [fault, callback, command] = GetParam();
    const std::string& cmd = command;
    const Snapshot before = Take(dir);
    std::vector<std::string> args;
    if (cmd == "validate")
        args = {"validate", "mods/libWayward.so", "--only", "lifecycle", "--timeout", "2", "--failures", (temporary / "f").string()};
    else
        args = {cmd,      "s.scn",      "--modules", "mods",       "--events", "k.events", "--until",
                "1",      "--save",     "keep.scn",  "--trace",    "nd/t.jsonl", "--timeout", "2"};
    const std::string wayward = std::string(fault.name) + "@" + callback.name;
    ::setenv("WAYWARD_FAULT", wayward.c_str(), 1);
    ::setenv("TMPDIR", temporary.c_str(), 1);
    const Finished f = RunKelvane(args, dir);
    ::unsetenv("WAYWARD_FAULT");
    ::unsetenv("TMPDIR");
    EXPECT_EQ(Changed(before, Take(dir)), std::vector<std::string>{});
    EXPECT_FALSE(f.signalled) << f.err;

    if (cmd == "check" && !callback.checked) {
        EXPECT_EQ(f.status, 0) << f.err;
        EXPECT_TRUE(f.out.ends_with("kelvane check: the run can start\n")) << f.out;
        EXPECT_EQ(f.err, "");
        return;
    }
    EXPECT_EQ(f.status, 1) << f.out << f.err;
    if (cmd == "validate") {
        // The check that met the fault says which callback it was in.
        const std::string in = std::string("(the plug-in was in ") + callback.name + " of vessel ";
        EXPECT_NE(f.out.find("lifecycle: "), std::string::npos) << f.out;
        EXPECT_NE(f.out.find(in), std::string::npos) << f.out;
        return;
    }
    const std::string line = "kelvane: plug-in libWayward.so " + How(fault, callback) + " in " + callback.name +
                             " of vessel F at " + callback.at + " s" + (cmd == "run" ? "; no output written" : "");
    const std::vector<std::string> lines = f.ErrLines();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), line);
#if !defined(__SANITIZE_ADDRESS__)
    EXPECT_EQ(lines.size(), 1u) << f.err;
#endif
    // No summary, and for check no report: the flight did not end.
    EXPECT_EQ(f.out.find("kelvane: "), std::string::npos) << f.out;
    EXPECT_EQ(f.out.find("the run can start"), std::string::npos) << f.out;
}

std::string Name(const ::testing::TestParamInfo<Param>& info) {
    const auto& [fault, callback, command] = info.param;
    std::string name = command + "_" + (fault.name[0] == '_' ? "quick_exit" : fault.name) + "_in_" +
                       callback.name;
    return name;
}

INSTANTIATE_TEST_SUITE_P(EveryFaultInEveryCallback, PluginFaults,
                         ::testing::Combine(::testing::ValuesIn(FAULTS), ::testing::ValuesIn(CALLBACKS),
                                            ::testing::Values("run", "check", "validate")),
                         Name);

}  // namespace

namespace {

// A plug-in that hangs, and no --timeout: Ctrl-C stops the program, and with it the child it waits for.
using HangingPlugIn = ProgramDir;

TEST_F(HangingPlugIn, CtrlCStopsTheFlightAndLeavesNothing) {
    Write("s.scn", "STEP 0.5\nVESSEL F Wayward\nEND\n");
    Write("keep.scn", "the save of an earlier run\n");
    fs::create_directory(dir / "mods");
    fs::copy_file(WAYWARD_PLUGIN, dir / "mods/libWayward.so");
    const Snapshot before = Take(dir);
    ::setenv("WAYWARD_FAULT", "sleep@kvcTimestep", 1);
    std::string children;
    const Finished f = RunKelvane({"run", "s.scn", "--modules", "mods", "--until", "1", "--save", "keep.scn", "--trace",
                                   "nd/t.jsonl"},
                                  dir, [&](pid_t pid) {
                                      // Until the flight's process has flown into its step.
                                      const std::string path = "/proc/" + std::to_string(pid) + "/task/" +
                                                               std::to_string(pid) + "/children";
                                      for (int i = 0; i < 400 && !fs::exists(dir / "nd"); ++i) ::usleep(5000);
                                      ::usleep(200000);
                                      std::ifstream(path) >> children;
                                      ::kill(pid, SIGINT);
                                  });
    ::unsetenv("WAYWARD_FAULT");
    EXPECT_TRUE(f.signalled);
    EXPECT_EQ(f.status, 128 + SIGINT);
    EXPECT_EQ(Changed(before, Take(dir)), std::vector<std::string>{});
    ASSERT_FALSE(children.empty()) << "no flight's process was seen";
    EXPECT_FALSE(fs::exists("/proc/" + children)) << "the flight's process " << children << " runs on";
}

}  // namespace
