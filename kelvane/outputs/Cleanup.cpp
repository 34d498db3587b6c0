#include "kelvane/outputs/Cleanup.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <sys/wait.h>
#include <unistd.h>

namespace kelvane::cleanup {

enum class Kind { File, Folder, Group, Child };

class Entry {
public:
    Entry(const std::string& path, Kind kind) : path_(::strdup(path.c_str())), kind_(kind) {}
    Entry(pid_t pid, Kind kind) : kind_(kind), pid_(pid) {}
    char* path_ = nullptr;
    Kind kind_;
    pid_t pid_ = 0;
    std::atomic<bool> live{true};
    Entry* next = nullptr;
};

namespace {

std::atomic<Entry*> head{nullptr};

Entry* Add(Entry* e) {  // never freed: the handler may be walking it
    e->next = head.load();
    while (!head.compare_exchange_weak(e->next, e)) {
    }
    return e;
}

// SIGPIPE too: a timeline piped into `head` that has read enough ends the run like Ctrl-C.
constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGPIPE};
struct sigaction before[std::size(kSignals)];  // what each was when the handlers came
bool installed = false;

bool Live(const Entry* e, Kind kind) { return e->live.load() && e->kind_ == kind; }

// Only async-signal-safe calls: kill, waitpid, unlink, rmdir, sigaction, raise.
extern "C" void OnSignal(int sig) {
    // The children first, so that none writes on into a file about to go.
    for (Entry* e = head.load(); e; e = e->next) {
        if (Live(e, Kind::Group)) ::kill(-e->pid_, SIGKILL);
        if (Live(e, Kind::Child)) ::kill(e->pid_, SIGKILL);
    }
    for (Entry* e = head.load(); e; e = e->next)
        if (Live(e, Kind::Child))
            while (::waitpid(e->pid_, nullptr, 0) < 0 && errno == EINTR) {
            }
    for (Entry* e = head.load(); e; e = e->next)
        if (Live(e, Kind::File) && e->path_) ::unlink(e->path_);
    // Newest first: a folder's own folders go before it.
    for (Entry* e = head.load(); e; e = e->next)
        if (Live(e, Kind::Folder) && e->path_) ::rmdir(e->path_);
    struct sigaction dfl {};
    dfl.sa_handler = SIG_DFL;
    sigemptyset(&dfl.sa_mask);
    ::sigaction(sig, &dfl, nullptr);
    ::raise(sig);  // delivered as the handler returns
}

}  // namespace

Entry* AddFile(const std::string& path) { return Add(new Entry(path, Kind::File)); }
Entry* AddFolder(const std::string& path) { return Add(new Entry(path, Kind::Folder)); }
Entry* AddProcessGroup(pid_t group) { return Add(new Entry(group, Kind::Group)); }
Entry* AddChild(pid_t child) { return Add(new Entry(child, Kind::Child)); }

void Release(Entry* entry) {
    if (entry) entry->live.store(false);
}

void InstallSignalHandlers() {
    if (installed) return;  // once: `before` keeps what the program started with
    installed = true;
    for (std::size_t i = 0; i < std::size(kSignals); ++i) {
        const int sig = kSignals[i];
        struct sigaction& old = before[i];
        ::sigaction(sig, nullptr, &old);
        if (old.sa_handler == SIG_IGN) continue;
        struct sigaction sa {};
        sa.sa_handler = OnSignal;
        sigemptyset(&sa.sa_mask);
        for (int other : kSignals) sigaddset(&sa.sa_mask, other);
        ::sigaction(sig, &sa, nullptr);
    }
}

void RestoreSignalsInChild() {
    if (installed)
        for (std::size_t i = 0; i < std::size(kSignals); ++i) ::sigaction(kSignals[i], &before[i], nullptr);
    // Forked while HoldSignals held them: one sent meanwhile meets the disposition just taken back.
    sigset_t held;
    sigemptyset(&held);
    for (int sig : kSignals) sigaddset(&held, sig);
    ::sigprocmask(SIG_UNBLOCK, &held, nullptr);
}

HoldSignals::HoldSignals() {
    sigset_t block;
    sigemptyset(&block);
    for (int sig : kSignals) sigaddset(&block, sig);
    ::sigprocmask(SIG_BLOCK, &block, &saved_);
}

HoldSignals::~HoldSignals() { ::sigprocmask(SIG_SETMASK, &saved_, nullptr); }

}  // namespace kelvane::cleanup
