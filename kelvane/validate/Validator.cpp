/*
 * Runs the chosen checks on one plug-in and turns their outcomes into printed lines, a JSON report
 * and a return status. Validate finds the plug-in, confirms that it is a shared object and
 * prepares the output paths, and only then walks the table of Checks() in order. Each check runs
 * through RunForked on its own loaded copy of the plug-in, with a Context that carries the seed
 * and names the files for mismatching lines. The results gather in one RunResult, from which the
 * closing line, the report and the status are drawn.
 */
#include "kelvane/stack/Keys.h"
#include "kelvane/validate/ElfExports.h"
#include "kelvane/validate/ForkedCheck.h"
#include "kelvane/validate/Harness.h"
#include "kelvane/validate/Report.h"
#include "kelvane/validate/Validate.h"
#include "kelvane/validate/ValidateOutputs.h"
#include "standin/Echo.h"

#include <filesystem>
#include <fstream>
#include <iostream>
#include <system_error>

namespace kelvane::validate {

Context::Context(const PluginUnderTest& p, std::uint64_t s, bool q, std::string dir, std::string name)
    : plugin(p), seed(s), quick(q), failureDir(std::move(dir)), checkName(std::move(name)) {}

// Stores both lists in full and returns the text for a failure's detail, which quotes only the
// first difference. Check "locale" with seed 7 and no prefix gives locale-7-expected.txt and
// locale-7-actual.txt; a prefix keeps a second pair under the same seed apart.
std::string Context::Mismatch(std::uint64_t iterationSeed, const std::vector<std::string>& expected,
                              const std::vector<std::string>& actual, const std::string& prefix) const {
    const std::string e = WriteLines(iterationSeed, prefix + "expected", expected);
    const std::string a = WriteLines(iterationSeed, prefix + "actual", actual);
    return "(" + FirstDifference(expected, actual) + "); expected lines in " + e + ", actual in " + a;
}

void Context::At(std::uint64_t iterationSeed, const char* what) const { ReportProgress(iterationSeed, what); }

// Returns the path, or a note in parentheses that takes its place in the message when writing
// fails. The same check, seed and suffix overwrite the earlier file.
std::string Context::WriteLines(std::uint64_t iterationSeed, const std::string& suffix,
                                const std::vector<std::string>& lines) const {
    std::error_code ec;
    // The error code is not looked at: if the folder cannot be made, the stream below fails to
    // open and the test after close reports it.
    std::filesystem::create_directories(failureDir, ec);
    const std::string path =
        (std::filesystem::path(failureDir) / (checkName + "-" + std::to_string(iterationSeed) + "-" + suffix + ".txt"))
            .string();
    std::ofstream f(path, std::ios::binary);
    for (const std::string& l : lines) f << l << '\n';
    // Closing flushes the buffer, so a write that fails only then, as on a full disk, still shows
    // in the test below.
    f.close();
    if (!f) return "(could not write " + path + ")";
    ReportFile(path);
    return path;
}

// Table order is both listing order and run order. An entry without a fourth value has a null
// forClass and suits any plug-in. The names are also what --only matches, part of the failure
// files' names, and compared as text in Validate for "exports" and "imports", so a rename must
// reach there too.
const std::vector<Check>& Checks() {
    static const std::vector<Check> all = {
        {"exports", "the ten callbacks resolve with RTLD_NOW and nothing else is exported", CheckExports},
        {"imports",
         "every symbol the plug-in needs is of the host interface (VESSEL, kapi...) or the C and C++ runtime",
         CheckImports},
        {"lifecycle", "instances created and destroyed, several alive at once and independent; kvcExit(null)",
         CheckLifecycle},
        {"call-order", "random sequences of callbacks: no crash, no animation count below zero, no vessel lost",
         CheckCallOrder},
        {"round-trip",
         "blocks the plug-in saved, and varied from them, load into a fresh instance and save back byte for byte; "
         "a second load into the same instance saves what a fresh one saves",
         CheckRoundTrip},
        {"hostile-blocks", "damaged blocks on the plug-in's own keys and random bytes load without harm",
         CheckHostileBlocks},
        {"locale", "a comma as decimal mark changes no byte loaded or saved", CheckLocale},
        {"leaks", "instances created, loaded, run, saved and destroyed by the thousand leave the heap in use as it was",
         CheckLeaks},
        {"configurations", "random states of each stack configuration: save, load into a fresh instance, save "
         "again, the same module lines", CheckConfigurations, stack::CLASS_NAME},
        {"stack-blocks", "damaged blocks of the stack's keys load without harm after every CONFIGURATION; a key "
         "given twice takes its later value", CheckStackBlocks, stack::CLASS_NAME},
        {"shuttles", "several shuttles stage and release: each spawned vessel beside its own shuttle", CheckShuttles,
         stack::CLASS_NAME},
    };
    return all;
}

// A null forClass becomes empty text here, so readers of the list need no null test.
std::vector<CheckInfo> CheckList() {
    std::vector<CheckInfo> list;
    for (const Check& c : Checks()) list.push_back({c.name, c.holds, c.forClass ? c.forClass : ""});
    return list;
}

std::vector<std::string> CheckNames() {
    std::vector<std::string> names;
    for (const Check& c : Checks()) names.emplace_back(c.name);
    return names;
}

namespace {

// Every check of any plug-in, and those of its class; with --only, the ones named.
bool Chosen(const Options& o, const Check& check, const std::string& className) {
    // The null test comes first because comparing a std::string with a null pointer is undefined.
    if (o.only.empty()) return !check.forClass || className == check.forClass;
    // A named check runs whatever its class: "shuttles" given to --only is chosen even when
    // className differs.
    for (const std::string& n : o.only)
        if (n == check.name) return true;
    return false;
}

}  // namespace

int Validate(const Options& options, std::ostream& out, std::ostream& errors) {
    PluginUnderTest plugin;
    std::string error;
    if (!plugin.Find(options.target, options.moduleFolders, error)) {
        errors << "kelvane: " << error << '\n';
        return CANNOT_RUN;
    }
    // A file that is no shared object fails no check: there is nothing to check.
    if (!IsSharedObject(plugin.Path(), error)) {
        errors << "kelvane: " << standin::EchoMessage(plugin.Path() + ": not a plug-in: the file " + error) << '\n';
        return NOT_A_PLUGIN;
    }
    // Every path it writes is checked before a long run, not after it.
    ValidateOutputs outputs;
    if (!outputs.Prepare(options.reportPath, options.failureDir, plugin.Path(), error)) {
        errors << "kelvane: " << standin::EchoMessage(error) << '\n';
        return CANNOT_RUN;
    }
    const std::string& failureDir = outputs.FailureDir();
    const std::string className = PluginUnderTest::ClassOf(plugin.Path());
    out << "validating " << plugin.Path() << " with seed " << options.seed << (options.quick ? " (quick)" : "")
        << '\n';
    // Flushed before the first fork, since a child process inherits a copy of unwritten output and
    // could print it again. The flush after each result line does the same for the next check.
    out.flush();

    RunResult run;
    run.plugin = plugin.Path();
    run.seed = options.seed;
    run.quick = options.quick;
    for (const Check& check : Checks()) {
        if (!Chosen(options, check, className)) continue;
        // The copy is loaded inside the body, so `plugin` itself stays unloaded and no check
        // starts from another's loaded state.
        auto body = [&]() -> Outcome {
            PluginUnderTest loaded = plugin;
            std::string why;
            // The exports and imports checks read the file itself; every other check needs the callbacks.
            if (!loaded.Load(why) && std::string(check.name) != "exports" && std::string(check.name) != "imports")
                return Outcome::Fail("the plug-in cannot be driven: it " + why);
            // For the two file-reading checks a failed Load also arrives here, its reason dropped,
            // so `loaded` may have no callbacks.
            const Context inChild(loaded, options.seed, options.quick, failureDir, check.name);
            return check.run(inChild);
        };
        const ForkedResult r = RunForked(body, options.timeout, options.seed);
        const Outcome& o = r.outcome;
        CheckResult result;
        result.name = check.name;
        result.kind = o.kind;
        result.files = r.files;
        if (o.kind == Outcome::Passed) {
            // A pass repeats the table's claim, with any detail in parentheses after it.
            result.reason = std::string(check.holds) + (o.detail.empty() ? "" : " (" + o.detail + ")");
        } else if (o.kind == Outcome::Skipped) {
            result.reason = o.detail;
        } else {
            result.reason = o.detail;
            // An outcome may name the seed of the iteration that failed. With run seed 5 and
            // outcome seed 812, the result and its replay command carry 812; without one, both
            // carry 5.
            result.seed = o.seed.value_or(options.seed);
            result.replay = ReplayCommand(options, plugin.Path(), result.seed, check.name);
        }
        out << Line(result) << '\n';
        out.flush();
        // The emptiness test also guards the call to back() below, which is undefined on an empty
        // string.
        if (o.kind != Outcome::Passed && o.kind != Outcome::Skipped && !r.childErrors.empty()) {
            errors << "---- what the " << check.name << " check's process wrote:\n" << r.childErrors;
            if (r.childErrors.back() != '\n') errors << '\n';
            errors << "----\n";
            errors.flush();
        }
        // The result is moved from here, so its line must be printed before.
        run.checks.push_back(std::move(result));
    }
    out << ClosingLine(run) << '\n';
    out.flush();
    // A report that cannot be written outranks the checks' results: the status is CANNOT_RUN even
    // if they all passed, though their lines are already printed.
    if (!outputs.Finish(ReportJson(run), error)) {
        errors << "kelvane: " << standin::EchoMessage(error) << '\n';
        return CANNOT_RUN;
    }
    return run.NotPassed() == 0 ? NO_CHECK_FAILED : A_CHECK_FAILED;
}

}  // namespace kelvane::validate
