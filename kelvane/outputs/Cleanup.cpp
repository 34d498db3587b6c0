#include "kelvane/outputs/Cleanup.h"

#include <atomic>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

namespace kelvane::cleanup {

class Entry {
public:
    Entry(const std::string& path, bool folder) : path_(::strdup(path.c_str())), folder_(folder) {}
    char* path_;
    bool folder_;
    std::atomic<bool> live{true};
    Entry* next = nullptr;
};

namespace {

std::atomic<Entry*> head{nullptr};

Entry* Add(const std::string& path, bool folder) {
    auto* e = new Entry(path, folder);  // never freed: the handler may be walking it
    e->next = head.load();
    while (!head.compare_exchange_weak(e->next, e)) {
    }
    return e;
}

// SIGPIPE too: a timeline piped into `head` that has read enough ends the run like Ctrl-C.
constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGPIPE};

// Only async-signal-safe calls: unlink, rmdir, sigaction, raise.
extern "C" void OnSignal(int sig) {
    for (Entry* e = head.load(); e; e = e->next)
        if (e->live.load() && !e->folder_ && e->path_) ::unlink(e->path_);
    // Newest first: a folder's own folders go before it.
    for (Entry* e = head.load(); e; e = e->next)
        if (e->live.load() && e->folder_ && e->path_) ::rmdir(e->path_);
    struct sigaction dfl {};
    dfl.sa_handler = SIG_DFL;
    sigemptyset(&dfl.sa_mask);
    ::sigaction(sig, &dfl, nullptr);
    ::raise(sig);  // delivered as the handler returns
}

}  // namespace

Entry* AddFile(const std::string& path) { return Add(path, false); }
Entry* AddFolder(const std::string& path) { return Add(path, true); }

void Release(Entry* entry) {
    if (entry) entry->live.store(false);
}

void InstallSignalHandlers() {
    for (int sig : kSignals) {
        struct sigaction old {};
        ::sigaction(sig, nullptr, &old);
        if (old.sa_handler == SIG_IGN) continue;
        struct sigaction sa {};
        sa.sa_handler = OnSignal;
        sigemptyset(&sa.sa_mask);
        for (int other : kSignals) sigaddset(&sa.sa_mask, other);
        ::sigaction(sig, &sa, nullptr);
    }
}

HoldSignals::HoldSignals() {
    sigset_t block;
    sigemptyset(&block);
    for (int sig : kSignals) sigaddset(&block, sig);
    ::sigprocmask(SIG_BLOCK, &block, &saved_);
}

HoldSignals::~HoldSignals() { ::sigprocmask(SIG_SETMASK, &saved_, nullptr); }

}  // namespace kelvane::cleanup
