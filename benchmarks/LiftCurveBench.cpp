// The lift curve, called through the pointer the host holds, over angles in
// all nine segments. It makes no host calls.
#include "WithBaseline.h"

static void BM_LiftCoeff(benchmark::State& state) { bench::RunWithBaseline(state, "lift"); }
BENCHMARK(BM_LiftCoeff);
