// Times a case's operation and, in the same run, the host calls it is
// obliged to make, made alone as often; reports both and the module's own
// share on top of the calls. The replay's own cost (its steps without the
// calls) and the iteration's harness are timed too and taken off.
#pragma once

#include "BenchCases.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

namespace bench {

template <class Fn>
double NanosecondsEach(long n, Fn&& fn) {
    using Clock = std::chrono::steady_clock;
    const auto t0 = Clock::now();
    for (long k = 0; k < n; ++k) fn();
    return std::chrono::duration<double, std::nano>(Clock::now() - t0).count() / static_cast<double>(n);
}

inline void RunWithBaseline(benchmark::State& state, const std::string& name) {
    auto c = MakeCase(name);
    const auto t0 = std::chrono::steady_clock::now();
    for (auto _ : state) c->Module();
    const auto n = static_cast<long>(state.iterations());
    const double moduleNs =
        std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - t0).count() /
        static_cast<double>(n);
    const double hostNs = NanosecondsEach(n, [&] { c->HostCalls(); });
    c->SetReplayDry(true);
    const double dryNs = NanosecondsEach(n, [&] { c->HostCalls(); });
    c->SetReplayDry(false);
    const double harnessNs = NanosecondsEach(n, [&] { c->Harness(); });

    const double callsNs = hostNs - dryNs;                 // the host calls alone
    const double ownNs = moduleNs - harnessNs - callsNs;  // what the module adds to them
    state.counters["host_calls"] = c->HostCallsPerIteration();
    state.counters["calls_ns"] = callsNs;
    state.counters["own_ns"] = ownNs;
    if (callsNs > 0) state.counters["own_pct"] = 100 * ownNs / callsNs;
}

}  // namespace bench
