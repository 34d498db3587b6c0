// A simulation step with nothing to do, in each configuration: the pad with
// the engines idle, the boosters burning (the burn is the step's standing
// work), the tank with propellant left, the shuttle alone at rest.
#include "WithBaseline.h"

static void BM_IdleTimestep(benchmark::State& state, const char* name) { bench::RunWithBaseline(state, name); }
BENCHMARK_CAPTURE(BM_IdleTimestep, pad, "timestep-pad");
BENCHMARK_CAPTURE(BM_IdleTimestep, boost, "timestep-boost");
BENCHMARK_CAPTURE(BM_IdleTimestep, tank, "timestep-tank");
BENCHMARK_CAPTURE(BM_IdleTimestep, shuttle, "timestep-shuttle");
