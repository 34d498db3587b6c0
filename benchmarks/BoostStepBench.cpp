// The booster burn with its host calls: pressure, two plume scales, mass.
#include "WithBaseline.h"

static void BM_BoostStep(benchmark::State& state) { bench::RunWithBaseline(state, "boost-step"); }
BENCHMARK(BM_BoostStep);
