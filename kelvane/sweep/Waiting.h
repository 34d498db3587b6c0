// How a sweep waits on its children: SIGCHLD and the stopping signals
// (SIGINT, SIGTERM, SIGHUP) held off from the start and taken one at a time
// in the loop that waits, so that a Ctrl-C is acted on between two rows,
// never in the middle of one.
#pragma once

#include <string>

namespace kelvane::sweep {

class Waiting {
public:
    Waiting();   // holds the signals off
    ~Waiting();  // and lets them through again
    Waiting(const Waiting&) = delete;
    Waiting& operator=(const Waiting&) = delete;
    /// Waits up to `seconds` for a child to end or a stop; the stopping signal, else 0.
    int Wait(double seconds);
    /// A stop that came before and was not yet acted on (0: none).
    int Stopped() const { return stopped_; }

private:
    int stopped_ = 0;
};

/// Seconds on a steady clock.
double Now();

/// A small progress line on stderr: "[#####-----] 120/200 runs, 2 failed, 0:14 left".
class SweepProgress {
public:
    SweepProgress(long long total, bool enabled) : total_(total), enabled_(enabled), started_(Now()) {}
    void Update(long long done, long long failed);
    void Finish();

private:
    long long total_;
    bool enabled_;
    double started_;
    double lastDrawn_ = -1;
    bool shown_ = false;
};

}  // namespace kelvane::sweep
