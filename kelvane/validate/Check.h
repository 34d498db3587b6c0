// One check of kelvane validate: a name, what it holds to, and the function
// that runs it in a child process against the plug-in under test.
#pragma once

#include "kelvane/validate/PluginUnderTest.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kelvane::validate {

/// What a check found.
struct Outcome {
    /// Crashed and TimedOut are failures the parent sees from outside the check.
    enum Kind { Passed, Skipped, Failed, Crashed, TimedOut };
    Kind kind = Passed;
    std::string detail;                 ///< pass: what was done; fail: the reason
    std::optional<std::uint64_t> seed;  ///< the seed that replays a failure

    static Outcome Pass(std::string detail) { return {Passed, std::move(detail), {}}; }
    static Outcome Skip(std::string why) { return {Skipped, std::move(why), {}}; }
    static Outcome Fail(std::string why, std::optional<std::uint64_t> seed = {}) {
        return {Failed, std::move(why), seed};
    }
};

/// What a running check is given.
class Context {
public:
    Context(const PluginUnderTest& plugin, std::uint64_t seed, bool quick, std::string failureDir,
            std::string checkName);

    const PluginUnderTest& plugin;
    const std::uint64_t seed;
    const bool quick;
    const std::string failureDir;  ///< where expected and actual lines of a mismatch go
    const std::string checkName;

    /// A full run's count of iterations, a tenth of it with --quick.
    int Count(int full) const { return quick ? (full + 9) / 10 : full; }
    /// Tells the parent which seed and call the check is at, so that a crash
    /// is reported with the seed that replays it.
    void At(std::uint64_t iterationSeed, const char* what) const;
    /// Writes lines to <failureDir>/<check>-<seed>-<suffix>.txt; returns that path.
    std::string WriteLines(std::uint64_t iterationSeed, const std::string& suffix,
                           const std::vector<std::string>& lines) const;
    /// "(first difference); expected lines in <file>, actual in <file>" for a
    /// failure line, the two sets written by WriteLines as <prefix>expected
    /// and <prefix>actual.
    std::string Mismatch(std::uint64_t iterationSeed, const std::vector<std::string>& expected,
                         const std::vector<std::string>& actual, const std::string& prefix = "") const;
};

struct Check {
    const char* name;
    const char* holds;  ///< what a pass means, for the pass line
    Outcome (*run)(const Context&);
    /// The only class the check makes sense for (it runs for others when asked
    /// by name); null for a check of any vessel plug-in.
    const char* forClass = nullptr;
};

Outcome CheckExports(const Context&);
Outcome CheckImports(const Context&);
Outcome CheckLifecycle(const Context&);
Outcome CheckCallOrder(const Context&);
Outcome CheckRoundTrip(const Context&);
Outcome CheckHostileBlocks(const Context&);
Outcome CheckLocale(const Context&);
Outcome CheckLeaks(const Context&);
Outcome CheckConfigurations(const Context&);
Outcome CheckStackBlocks(const Context&);
Outcome CheckShuttles(const Context&);

/// Every check, in the order they run.
const std::vector<Check>& Checks();

}  // namespace kelvane::validate
