/*
 * Lets a single thread sleep until a child ends, a stop is asked for or time runs out, and draws
 * the progress line on stderr. The signals concerned are blocked for as long as a Waiting lives
 * and are taken one at a time by Wait, so no handler runs and one that arrives between two waits
 * stays pending.
 */
#include "kelvane/sweep/Waiting.h"

#include <signal.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>

namespace kelvane::sweep {

namespace {

sigset_t Held() {
    sigset_t set;
    sigemptyset(&set);
    for (int s : {SIGCHLD, SIGINT, SIGTERM, SIGHUP}) sigaddset(&set, s);
    return set;
}

}  // namespace

// Must exist before the first child is started, or an early SIGCHLD could be missed. Children
// inherit the blocked mask, through exec as well.
Waiting::Waiting() {
    const sigset_t set = Held();
    ::sigprocmask(SIG_BLOCK, &set, nullptr);
}

Waiting::~Waiting() {
    const sigset_t set = Held();
    // A SIGCHLD still pending would do nothing; a stop still pending ends the program as it would have.
    ::sigprocmask(SIG_UNBLOCK, &set, nullptr);
}

// Returns the stop signal, or 0 for a child's end, a timeout or an interruption alike. Pending
// SIGCHLDs merge into one, so after a 0 any number of children may have ended. The stop is also
// kept in stopped_, which later waits do not clear.
int Waiting::Wait(double seconds) {
    const sigset_t set = Held();
    timespec ts{};
    seconds = std::max(0.0, seconds);
    ts.tv_sec = static_cast<time_t>(seconds);
    // 2.25 s becomes 2 s and 250000000 ns.
    ts.tv_nsec = static_cast<long>((seconds - std::floor(seconds)) * 1e9);
    siginfo_t info{};
    const int s = ::sigtimedwait(&set, &info, &ts);
    if (s == SIGINT || s == SIGTERM || s == SIGHUP) stopped_ = s;
    return s == SIGCHLD || s < 0 ? 0 : s;
}

double Now() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

void SweepProgress::Update(long long done, long long failed) {
    if (!enabled_) return;
    const double now = Now();
    // At most five redraws a second, but the last run's is let through.
    if (done < total_ && lastDrawn_ >= 0 && now - lastDrawn_ < 0.2) return;
    lastDrawn_ = now;
    winsize size{};
    const int columns = ::ioctl(STDERR_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0 ? size.ws_col : 80;
    char tail[128];
    const double elapsed = now - started_;
    if (done > 0 && done < total_) {
        // The mean pace so far, carried forward: 50 of 200 runs in 100 s leave 2 s times 150,
        // shown as 5:00.
        const long long left = std::llround(elapsed / static_cast<double>(done) * static_cast<double>(total_ - done));
        std::snprintf(tail, sizeof tail, " %lld/%lld runs, %lld failed, %lld:%02lld left", done, total_, failed, left / 60,
                      left % 60);
    } else {
        std::snprintf(tail, sizeof tail, " %lld/%lld runs, %lld failed", done, total_, failed);
    }
    // On 80 columns a tail of 33 characters would leave 43, cut to 40, and 50 of 200 runs then
    // fill 10. Needs done to be at most total_, as the rest of the bar is an unsigned count.
    const int width = std::max(10, std::min(40, columns - static_cast<int>(std::string(tail).size()) - 4));
    const int filled = total_ > 0 ? static_cast<int>(static_cast<double>(width) * static_cast<double>(done) /
                                                     static_cast<double>(total_))
                                  : width;
    // Redraws in place; the closing escape wipes what a longer line left behind.
    std::string line = "\r[" + std::string(static_cast<std::size_t>(filled), '#') +
                       std::string(static_cast<std::size_t>(width - filled), '-') + "]" + tail + "\x1b[K";
    (void)!::write(STDERR_FILENO, line.data(), line.size());
    shown_ = true;
}

void SweepProgress::Finish() {
    if (!shown_) return;
    const char clear[] = "\r\x1b[K";
    (void)!::write(STDERR_FILENO, clear, sizeof clear - 1);
    shown_ = false;
}

}  // namespace kelvane::sweep
