// Runs one operation N times for an instruction count:
//
//   instruction_driver list
//   instruction_driver fleet SHUTTLES     (prints a scenario of that many shuttles)
//   instruction_driver coasting shuttles|bodies COUNT   (prints a coasting fleet's, at steps of 1 s)
//   instruction_driver CASE SIDE N
//
// SIDE is what each iteration runs:
//   module   the module's operation with its host calls;
//   host     the host calls it made, replayed without the module;
//   dry      the replay's steps without the calls (the replay's own cost);
//   harness  what the iteration does around the operation, alone.
// callgrind counts only inside MeasuredLoop (count_instructions.sh starts it
// with --collect-atstart=no --toggle-collect=MeasuredLoop), so its total
// divided by N is the cost of one iteration, set-up and warm-up left out.
#include "BenchCases.h"
#include "Fleet.h"

#include <cstdio>
#include <cstdlib>
#include <string>

enum class Side { Module, Host, Harness };

extern "C" __attribute__((noinline)) void MeasuredLoop(bench::Case* c, Side side, long iterations) {
    switch (side) {
        case Side::Module:
            for (long k = 0; k < iterations; ++k) c->Module();
            break;
        case Side::Host:
            for (long k = 0; k < iterations; ++k) c->HostCalls();
            break;
        case Side::Harness:
            for (long k = 0; k < iterations; ++k) c->Harness();
            break;
    }
}

int main(int argc, char** argv) {
    if (argc == 2 && std::string(argv[1]) == "list") {
        for (const auto& name : bench::CaseNames()) std::printf("%s\n", name.c_str());
        return 0;
    }
    if (argc == 3 && std::string(argv[1]) == "fleet") {
        std::fputs(bench::FleetScenario(std::atoi(argv[2])).c_str(), stdout);
        return 0;
    }
    if (argc == 4 && std::string(argv[1]) == "coasting") {
        const std::string kind = argv[2];
        if (kind == "shuttles" || kind == "bodies") {
            const auto coasting = kind == "shuttles" ? bench::Coasting::Shuttles : bench::Coasting::Bodies;
            std::fputs(bench::CoastingFleetScenario(coasting, std::atoi(argv[3]), 1).c_str(), stdout);
            return 0;
        }
    }
    const std::string side = argc == 4 ? argv[2] : "";
    const long iterations = argc == 4 ? std::strtol(argv[3], nullptr, 10) : 0;
    auto c = argc == 4 ? bench::MakeCase(argv[1]) : nullptr;
    const bool known = side == "module" || side == "host" || side == "dry" || side == "harness";
    if (!c || !known || iterations <= 0) {
        std::fprintf(stderr, "usage: %s list | fleet SHUTTLES | coasting shuttles|bodies COUNT | CASE module|host|dry|harness ITERATIONS\n", argv[0]);
        return 2;
    }
    c->SetReplayDry(side == "dry");
    MeasuredLoop(c.get(), side == "module" ? Side::Module : side == "harness" ? Side::Harness : Side::Host,
                 iterations);
    std::printf("%s %s iterations=%ld host-calls-per-iteration=%.2f\n", argv[1], side.c_str(), iterations,
                c->HostCallsPerIteration());
    return 0;
}
