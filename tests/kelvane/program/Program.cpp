/*
 * Starts the program under test with fork and execv, gathers what it wrote, and compares folder
 * contents as strings. RunKelvaneAt catches the output in files of a temporary folder and reads
 * them after waitpid, while RunOnTerminal drains a pseudo-terminal until the child's side closes.
 * Either child ends in Exec, which never returns into the test. Take flattens a folder into a map,
 * so Changed has only two maps to compare.
 */
#include "Program.h"

#include <fcntl.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace {

std::string Slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// For the forked child only: _exit skips the atexit handlers and stdio buffers inherited from the
// test process. Status 120 means the folder could not be entered, 121 that execv failed.
[[noreturn]] void Exec(const std::vector<std::string>& args, const fs::path& cwd, const char* program = KELVANE_PROGRAM) {
    if (::chdir(cwd.c_str()) != 0) ::_exit(120);
    std::vector<char*> argv;
    std::string name = program;
    argv.push_back(name.data());
    std::vector<std::string> copy = args;
    for (std::string& a : copy) argv.push_back(a.data());
    argv.push_back(nullptr);
    ::execv(program, argv.data());
    ::_exit(121);
}

int StatusOf(int wstatus, bool& signalled) {
    signalled = WIFSIGNALED(wstatus);
    // A child ended by SIGINT, signal 2, gives 130; signalled tells it from a plain exit with 130.
    return signalled ? 128 + WTERMSIG(wstatus) : WEXITSTATUS(wstatus);
}

}  // namespace

std::vector<std::string> Finished::ErrLines() const {
    std::vector<std::string> lines;
    std::istringstream in(err);
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    return lines;
}

std::vector<std::string> Words(const std::string& text) {
    std::vector<std::string> words;
    std::istringstream in(text);
    for (std::string w; in >> w;) words.push_back(w);
    return words;
}

Finished RunKelvane(const std::vector<std::string>& args, const fs::path& cwd,
                    const std::function<void(pid_t)>& whileRunning, const char* stdoutTo) {
    return RunKelvaneAt(KELVANE_PROGRAM, args, cwd, whileRunning, stdoutTo);
}

Finished RunKelvaneAt(const char* program, const std::vector<std::string>& args, const fs::path& cwd,
                      const std::function<void(pid_t)>& whileRunning, const char* stdoutTo) {
    // The caught streams live outside the folder under test.
    char pattern[] = "/tmp/kelvane-program-XXXXXX";
    const fs::path caught = ::mkdtemp(pattern);
    const fs::path out = caught / "stdout", err = caught / "stderr";
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int in = ::open("/dev/null", O_RDONLY);
        // A relative stdoutTo is resolved in the test's own working folder, because Exec changes
        // folder later. With it given, nothing is written at out and Finished::out ends up empty.
        const int o = stdoutTo ? ::open(stdoutTo, O_WRONLY) : ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int e = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ::dup2(in, 0);
        ::dup2(o, 1);
        ::dup2(e, 2);
        Exec(args, cwd, program);
    }
    // Called before waitpid, so the pid still belongs to this child even if it has already ended.
    if (whileRunning) whileRunning(pid);
    int wstatus = 0;
    // An interrupted wait is repeated, or wstatus would stay 0 and read as success.
    while (::waitpid(pid, &wstatus, 0) < 0 && errno == EINTR) {
    }
    Finished f;
    f.status = StatusOf(wstatus, f.signalled);
    f.out = Slurp(out);
    f.err = Slurp(err);
    fs::remove_all(caught);
    return f;
}

std::string RunOnTerminal(const std::vector<std::string>& args, const fs::path& cwd, int columns) {
    int master = -1, slave = -1;
    winsize size{};
    size.ws_row = 24;
    size.ws_col = static_cast<unsigned short>(columns);
    if (::openpty(&master, &slave, nullptr, nullptr, &size) != 0) {
        ADD_FAILURE() << "no pseudo-terminal";
        return {};
    }
    const pid_t pid = ::fork();
    // setsid leaves the child without a controlling terminal, which TIOCSCTTY needs before it can
    // take the slave.
    if (pid == 0) {
        ::close(master);
        ::setsid();
        ::ioctl(slave, TIOCSCTTY, 0);
        const int in = ::open("/dev/null", O_RDONLY);
        ::dup2(in, 0);
        ::dup2(slave, 1);
        ::dup2(slave, 2);
        Exec(args, cwd);
    }
    ::close(slave);
    std::string shown;
    char buf[4096];
    // Reading comes before waitpid, since a child facing a full terminal buffer would block in
    // write. The loop can end only because the parent closed its own slave descriptor.
    for (;;) {
        const ssize_t n = ::read(master, buf, sizeof buf);
        if (n > 0) shown.append(buf, static_cast<size_t>(n));
        else if (n < 0 && errno == EINTR) continue;
        else break;  // EIO once the last writer closed the terminal
    }
    ::close(master);
    int wstatus = 0;
    ::waitpid(pid, &wstatus, 0);
    EXPECT_TRUE(WIFEXITED(wstatus) && WEXITSTATUS(wstatus) == 0) << shown;
    return shown;
}

Snapshot Take(const fs::path& dir) {
    Snapshot s;
    for (auto it = fs::recursive_directory_iterator(dir); it != fs::recursive_directory_iterator(); ++it) {
        const fs::path& p = it->path();
        const std::string name = fs::relative(p, dir).string();
        struct stat st {};
        ::lstat(p.c_str(), &st);
        // The mode holds type and permissions, so a chmod counts as a change, while a new
        // timestamp does not. A 0644 file holding "hi" becomes "mode 33188 file hi".
        std::string what = "mode " + std::to_string(st.st_mode) + " ";
        if (S_ISLNK(st.st_mode)) what += "link to " + fs::read_symlink(p).string();
        else if (S_ISREG(st.st_mode)) what += "file " + Slurp(p);
        else if (S_ISDIR(st.st_mode)) what += "folder";
        else what += "other";
        s[name] = what;
    }
    return s;
}

// The first pass finds added and changed names, the second removed ones, so no name appears twice.
std::vector<std::string> Changed(const Snapshot& before, const Snapshot& after) {
    std::vector<std::string> names;
    for (const auto& [name, what] : after) {
        auto it = before.find(name);
        if (it == before.end() || it->second != what) names.push_back(name);
    }
    for (const auto& [name, what] : before)
        if (!after.count(name)) names.push_back(name);
    std::sort(names.begin(), names.end());
    return names;
}

ProgramDir::ProgramDir() {
    char pattern[] = "/tmp/kelvane-run-XXXXXX";
    dir = ::mkdtemp(pattern);
}

ProgramDir::~ProgramDir() {
    // With an error code, a failed removal does not throw out of the destructor.
    std::error_code ec;
    fs::remove_all(dir, ec);
}

std::string WriteFile(const fs::path& p, const std::string& text) {
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
    return p.string();
}

std::string ProgramDir::Write(const std::string& name, const std::string& text) const { return WriteFile(dir / name, text); }
