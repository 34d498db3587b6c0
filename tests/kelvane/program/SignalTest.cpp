// Ctrl-C, SIGTERM, SIGHUP and SIGPIPE (stdout piped into `head`) in the middle of a run with every output asked:
// no temporary file and no output stays, not even the folder made for them;
// the inputs are as they were; the program ends by the signal (a shell sees
// 128 + signal); the timeline flown so far is in its file.
#include "Program.h"

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

namespace fs = std::filesystem;

namespace {

using Signals = ProgramDir;

bool HasTemporaryFile(const fs::path& dir) {
    for (const auto& e : fs::recursive_directory_iterator(dir))
        if (e.path().filename().string().find(".tmp-") != std::string::npos) return true;
    return false;
}

TEST_F(Signals, StopTheRunAndLeaveNothingBehind) {
    std::ifstream in(std::string(CORVANTA_SCENARIOS_DIR) + "/orbit.scn");
    std::ostringstream text;
    text << in.rdbuf();
    Write("orbit.scn", text.str());
    Write("long.events", "1 key K\n2 save out/early.scn\n100000 save out/late.scn\n");
    for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGPIPE}) {
        SCOPED_TRACE(sig);
        const Snapshot before = Take(dir);
        bool sawTemporary = false;
        const Finished f = RunKelvane({"run", "orbit.scn", "--events", "long.events", "--until", "200000", "--trace",
                                       "out/t.jsonl", "--telemetry", "out/t.csv", "--plot", "out/deep/p.png", "--save",
                                       "out/end.scn"},
                                      dir, [&](pid_t pid) {
                                          // Once the trace has grown a little, the run is well under way.
                                          for (int i = 0; i < 2000; ++i) {
                                              std::this_thread::sleep_for(std::chrono::milliseconds(5));
                                              if (!fs::exists(dir / "out")) continue;
                                              for (const auto& e : fs::directory_iterator(dir / "out"))
                                                  if (e.path().filename().string().starts_with("t.jsonl.tmp-") &&
                                                      fs::file_size(e.path()) > 200000)
                                                      sawTemporary = true;
                                              if (sawTemporary) break;
                                          }
                                          ::kill(pid, sig);
                                      });
        EXPECT_TRUE(sawTemporary);
        EXPECT_TRUE(f.signalled);
        EXPECT_EQ(f.status, 128 + sig);
        EXPECT_FALSE(HasTemporaryFile(dir));
        EXPECT_EQ(Changed(before, Take(dir)), std::vector<std::string>{});
        // The timeline flown so far reached its file, line by line.
        EXPECT_NE(f.out.find("     1.000  Kite: payload bay doors closing\n"), std::string::npos) << f.out;
    }
}

}  // namespace
