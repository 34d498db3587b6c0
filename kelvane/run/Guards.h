// Small helpers the frame's steps share: whose callback runs, the host's own
// calls kept out of the record, the clock's slack and fixed-point text.
#pragma once

#include "kelvane/run/HostVessel.h"
#include "standin/World.h"

#include <cstdio>
#include <string>

namespace kelvane {

/// The vessel whose callback runs, for as long as the guard lives; the one
/// before comes back after (a vessel created in a step is attached inside it).
class CurrentVessel {
public:
    CurrentVessel(HostVessel*& slot, HostVessel* v) : slot_(slot), was_(slot) { slot_ = v; }
    ~CurrentVessel() { slot_ = was_; }
    CurrentVessel(const CurrentVessel&) = delete;
    CurrentVessel& operator=(const CurrentVessel&) = delete;

private:
    HostVessel*& slot_;
    HostVessel* was_;
};

/// The host's own calls (reading a vessel's lines, its host lines) are not a module's.
class Quiet {
public:
    Quiet() : rec_(standin::World::Get().recorder), was_(rec_.Suppressed()) { rec_.Suppress(true); }
    ~Quiet() { rec_.Suppress(was_); }
    Quiet(const Quiet&) = delete;
    Quiet& operator=(const Quiet&) = delete;

private:
    standin::CallRecorder& rec_;
    bool was_;
};

/// Half a billionth of a step: a time computed as k * dt that rounding put a
/// hair below the event's time still counts as reaching it.
inline double Slack(double dt) { return 1e-9 * dt; }

inline std::string Fixed(double v, int decimals) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
    return buf;
}

}  // namespace kelvane
