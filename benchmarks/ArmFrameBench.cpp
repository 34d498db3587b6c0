// One animation frame of a moving arm carrying the EVA platform and a
// grappled payload of 64 mesh groups: 1234 mesh-group transforms.
#include "WithBaseline.h"

static void BM_ArmFrame(benchmark::State& state) { bench::RunWithBaseline(state, "arm-frame"); }
BENCHMARK(BM_ArmFrame);
