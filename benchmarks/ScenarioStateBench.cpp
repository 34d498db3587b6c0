// Loading and saving the block of a shuttle alone with the doors open and the
// payload aboard; the load includes the shuttle set-up it ends with.
#include "WithBaseline.h"

static void BM_ScenarioState(benchmark::State& state, const char* name) { bench::RunWithBaseline(state, name); }
BENCHMARK_CAPTURE(BM_ScenarioState, load, "load-state");
BENCHMARK_CAPTURE(BM_ScenarioState, save, "save-state");
