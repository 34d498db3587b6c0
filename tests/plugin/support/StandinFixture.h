// A recording host for one test: a fresh world whose every call is kept,
// shuttles created through kvcInit, and ways to read the record.
#pragma once

#include "host/ModuleCallbacks.h"
#include "module/ShuttleVessel.h"
#include "standin/Driver.h"
#include "standin/World.h"
#include "support/Describe.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

class StandinFixture : public ::testing::Test {
protected:
    StandinFixture();
    ~StandinFixture() override;

    /// A host vessel of class "Corvanta" with a module instance (created the
    /// way the host creates one), record cleared.
    corvanta::ShuttleVessel& NewShuttle(const std::string& name = "Kite", const VESSELSTATUS& status = {});
    /// The host's record of a shuttle.
    KvObject& Host(const corvanta::ShuttleVessel& s) const { return *s.GetHandle(); }

    const std::vector<standin::Call>& Calls() const { return world.recorder.Calls(); }
    void ClearCalls() { world.recorder.Clear(); }
    /// Names of the recorded operations, in order.
    std::vector<std::string> Ops() const;
    /// The recorded calls of one operation, in order.
    std::vector<standin::Call> CallsOf(const std::string& op) const;
    /// Every recorded call, one per line, for failure messages.
    std::string RecordText() const;

    standin::World& world;
    /// The host's half of the protocol, over the module linked into the test.
    standin::Driver driver;
    std::vector<corvanta::ShuttleVessel*> shuttles;
};

/// An argument of a recorded call as the type it holds (fails the test otherwise).
template <class T>
T Arg(const standin::Call& c, std::size_t i) {
    if (i >= c.args.size() || !std::holds_alternative<T>(c.args[i])) {
        ADD_FAILURE() << "argument " << i << " of " << standin::Describe(c) << " is not of the asked type";
        return T{};
    }
    return std::get<T>(c.args[i]);
}
