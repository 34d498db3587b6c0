// One body-step of the host's physics (kelvane::StepBody), for each kind of
// body it moves: coasting above the air (circular 300 km at a 1 s step,
// 300 x 5,000 km at 10 s; and the same with its state read after every
// step, which solves it), under thrust above the air, and in the air with
// drag. Each iteration is one step of one body; the bodies that would come
// down or climb away are put back at their start every 1,000 steps.
//
// Each case runs a fixed number of steps, so that callgrind's count over
// StepBody divides by it: benchmarks/body_step_instructions.sh.
#include "kelvane/physics/Physics.h"
#include "kelvane/physics/Planet.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

struct Case {
    double periapsisKm, apoapsisKm;  ///< the orbit it starts on, at periapsis
    double dt;                       ///< s
    double thrust;                   ///< N along the body's +z
    bool resets;                     ///< put back at the start every 1,000 steps
    bool read = false;               ///< its position read after every step
};

void BM_BodyStep(benchmark::State& state, Case c) {
    using namespace kelvane;
    KvObject object;
    Body body;
    body.restHeight = 2;
    object.emptyMass = 1000;
    object.cw[0] = object.cw[1] = object.cw[2] = object.cw[3] = 1;
    object.crossSections = {10, 10, 10};
    object.thrustMod = c.thrust;
    const double rp = PLANET_RADIUS + 1000 * c.periapsisKm, ra = PLANET_RADIUS + 1000 * c.apoapsisKm;
    const VECTOR3 pos{0, 0, rp}, vel{0, -std::sqrt(2 * PLANET_GM * ra / (rp * (rp + ra))), 0};
    object.status.pos = pos;
    object.status.vel = vel;
    long long steps = 0;
    for (auto _ : state) {
        StepBody(body, object, c.dt);
        if (c.read) benchmark::DoNotOptimize(object.Pos());
        benchmark::DoNotOptimize(object.status.pos);
        if (c.resets && ++steps % 1000 == 0) {
            object.status.pos = pos;
            object.status.vel = vel;
        }
    }
    state.SetItemsProcessed(state.iterations());
}

constexpr long long STEPS = 2000000;
BENCHMARK_CAPTURE(BM_BodyStep, coast_circular, Case{300, 300, 1, 0, false})->Iterations(STEPS);
BENCHMARK_CAPTURE(BM_BodyStep, coast_eccentric, Case{300, 5000, 10, 0, false})->Iterations(STEPS);
BENCHMARK_CAPTURE(BM_BodyStep, coast_circular_read, Case{300, 300, 1, 0, false, true})->Iterations(STEPS);
BENCHMARK_CAPTURE(BM_BodyStep, coast_eccentric_read, Case{300, 5000, 10, 0, false, true})->Iterations(STEPS);
BENCHMARK_CAPTURE(BM_BodyStep, thrust, Case{300, 300, 0.01, 2000, true})->Iterations(STEPS);
BENCHMARK_CAPTURE(BM_BodyStep, air, Case{120, 120, 0.01, 0, true})->Iterations(STEPS);

}  // namespace
