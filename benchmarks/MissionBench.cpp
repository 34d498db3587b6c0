// Missions in the headless host, without trace: the launch mission of
// scenarios/launch.scn with its event script, fleets of shuttles that all
// stage, and coasting fleets, to show how the cost grows with the number of
// vessels.
#include "Fleet.h"

#include "kelvane/events/EventScript.h"
#include "kelvane/run/Mission.h"
#include "kelvane/scenario/ScenarioFile.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <string>

namespace {

struct Flight {
    double simulated = 0;  // s
    long long frames = 0;
    double wall = 0;       // s
};

// From the load to the instances' exit, as `kelvane run` flies it.
Flight Fly(const kelvane::ScenarioFile& file, const kelvane::EventScript& events, double until,
           benchmark::State& state) {
    const auto t0 = std::chrono::steady_clock::now();
    kelvane::Mission mission({CORVANTA_MODULES_DIR}, nullptr);
    std::string error;
    if (!mission.Load(file, std::nullopt, error)) state.SkipWithError(error.c_str());
    mission.SetEvents(events);
    if (error.empty() && !mission.RunUntil(until, nullptr, error)) state.SkipWithError(error.c_str());
    const Flight f{mission.Time(), mission.Frames(), 0};
    if (error.empty() && !mission.Close(error)) state.SkipWithError(error.c_str());
    return {f.simulated, f.frames, std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count()};
}

kelvane::ScenarioFile Parse(const std::string& text, const std::string& name, benchmark::State& state) {
    kelvane::ScenarioFile file;
    std::string error;
    if (!kelvane::ParseScenario(text, name, file, error)) state.SkipWithError(error.c_str());
    return file;
}

// CORVANTA_BENCH_SCENARIOS names another folder of launch.scn and
// launch.events: an earlier tree's, so that this build flies its flight.
void BM_LaunchMission(benchmark::State& state) {
    const char* other = std::getenv("CORVANTA_BENCH_SCENARIOS");
    const std::string dir = other ? other : CORVANTA_SCENARIOS_DIR;
    kelvane::ScenarioFile file;
    kelvane::EventScript events;
    std::string error;
    if (!kelvane::ReadScenarioFile(dir + "/launch.scn", file, error) ||
        !kelvane::ReadEventFile(dir + "/launch.events", events, error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    const double until = events.events.back().time + 10;  // as kelvane run ends it
    double simulated = 0, wall = 0;
    long long frames = 0;
    for (auto _ : state) {
        const Flight f = Fly(file, events, until, state);
        simulated += f.simulated, wall += f.wall, frames += f.frames;
    }
    state.counters["sim_s_per_wall_s"] = simulated / wall;
    state.counters["ns_per_step"] = 1e9 * wall / static_cast<double>(frames);
}
BENCHMARK(BM_LaunchMission)->Unit(benchmark::kMillisecond)->UseRealTime();

// Every shuttle ignites at once and stages: boosters at 127 s, tank near 600 s.
constexpr double FLEET_UNTIL = 650;

double NsPerShuttleStep(int shuttles, benchmark::State& state) {
    const auto file = Parse(bench::FleetScenario(shuttles), "fleet.scn", state);
    const Flight f = Fly(file, {}, FLEET_UNTIL, state);
    return 1e9 * f.wall / (static_cast<double>(f.frames) * shuttles);
}

// The cost of a shuttle-step with n shuttles, beside the same with one
// shuttle measured in the same run.
void BM_Fleet(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    double each = 0;
    for (auto _ : state) each = NsPerShuttleStep(n, state);
    const double single = NsPerShuttleStep(1, state);
    state.counters["shuttles"] = n;
    state.counters["ns_per_shuttle_step"] = each;
    state.counters["ns_per_step_1_shuttle"] = single;
    state.counters["ratio_to_1"] = each / single;
}
BENCHMARK(BM_Fleet)->Arg(1)->Arg(100)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// The frames alone of one flight of a coasting fleet (its load and exit
// left out), in ns a body-step.
double NsPerCoastingBodyStep(const kelvane::ScenarioFile& file, int count, benchmark::State& state) {
    constexpr double BODY_STEPS = 4e6;  // a flight's, whatever the fleet's size
    kelvane::Mission mission({CORVANTA_MODULES_DIR}, nullptr);
    std::string error;
    if (!mission.Load(file, std::nullopt, error)) state.SkipWithError(error.c_str());
    const double until = mission.Step() * std::ceil(BODY_STEPS / count);
    const auto t0 = std::chrono::steady_clock::now();
    if (error.empty() && !mission.RunUntil(until, nullptr, error)) state.SkipWithError(error.c_str());
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    if (error.empty() && !mission.Close(error)) state.SkipWithError(error.c_str());
    return 1e9 * wall / (static_cast<double>(mission.Frames()) * count);
}

// A small and a large coasting fleet flown in turn, five times each: the
// best ns a body-step of each (a shared machine slows some flights), and
// the large one's over the small one's.
void CompareFleets(bench::Coasting kind, int small, int large, const char* name, benchmark::State& state) {
    constexpr double STEP = 0.01;  // s, as the sample missions
    constexpr int FLIGHTS = 5;
    const auto a = Parse(bench::CoastingFleetScenario(kind, small, STEP), "small.scn", state);
    const auto b = Parse(bench::CoastingFleetScenario(kind, large, STEP), "large.scn", state);
    double bestSmall = 1e300, bestLarge = 1e300;
    for (int i = 0; i < FLIGHTS; ++i) {
        bestSmall = std::min(bestSmall, NsPerCoastingBodyStep(a, small, state));
        bestLarge = std::min(bestLarge, NsPerCoastingBodyStep(b, large, state));
    }
    const std::string n = name;
    state.counters["ns_" + std::to_string(small) + "_" + n] = bestSmall;
    state.counters["ns_" + std::to_string(large) + "_" + n] = bestLarge;
    state.counters[n + "_ratio"] = bestLarge / bestSmall;
}

// Coasting fleets, small and large, in one run: a shuttle's body-step with
// its module's step, 100 against 10,000 shuttles, and a host body's, 100
// against 40,000 bodies.
void BM_CoastingFleets(benchmark::State& state) {
    for (auto _ : state) {
        CompareFleets(bench::Coasting::Shuttles, 100, 10000, "shuttles", state);
        CompareFleets(bench::Coasting::Bodies, 100, 40000, "bodies", state);
    }
}
BENCHMARK(BM_CoastingFleets)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
