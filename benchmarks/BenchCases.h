// The module operations that the benchmarks time and the instruction driver
// counts, each set up once on the stand-in world with the host calls it is
// obliged to make recorded beside it.
#pragma once

#include "Replay.h"

#include <memory>
#include <string>
#include <vector>

namespace bench {

class Case {
public:
    virtual ~Case() = default;

    /// One iteration of the module's operation, host calls included.
    void Module() {
        Prepare();
        Operate();
    }
    /// The same iteration's host calls alone, as the module made them.
    void HostCalls() {
        Prepare();
        replay_.Run();
    }
    /// What every iteration costs around the operation.
    void Harness() { Prepare(); }
    /// HostCalls then goes through the same replay steps without calling.
    void SetReplayDry(bool on) { replay_.SetDry(on); }
    double HostCallsPerIteration() const { return replay_.CallsPerIteration(); }

protected:
    /// What an iteration needs before the operation (a scenario block read
    /// from its start again); both sides run it, so it cancels out.
    virtual void Prepare() {}
    virtual void Operate() = 0;
    /// Warms up, then records `iterations` iterations of the operation for
    /// the replay; the case's state is the same after as before.
    void RecordHostCalls(int iterations);

private:
    Replay replay_;
};

/// The operations by name: "lift", "timestep-pad", "timestep-boost",
/// "timestep-tank", "timestep-shuttle", "boost-step", "arm-frame",
/// "load-state", "save-state". Null for an unknown name. Only one case may
/// live at a time: they share the host's one world.
std::unique_ptr<Case> MakeCase(const std::string& name);
const std::vector<std::string>& CaseNames();

}  // namespace bench
