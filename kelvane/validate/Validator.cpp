#include "kelvane/validate/ForkedCheck.h"
#include "kelvane/validate/Validate.h"

#include <filesystem>
#include <fstream>
#include <iostream>
#include <system_error>

namespace kelvane::validate {

Context::Context(const PluginUnderTest& p, std::uint64_t s, bool q, std::string dir, std::string name)
    : plugin(p), seed(s), quick(q), failureDir(std::move(dir)), checkName(std::move(name)) {}

void Context::At(std::uint64_t iterationSeed, const char* what) const { ReportProgress(iterationSeed, what); }

std::string Context::WriteLines(std::uint64_t iterationSeed, const std::string& suffix,
                                const std::vector<std::string>& lines) const {
    std::error_code ec;
    std::filesystem::create_directories(failureDir, ec);
    const std::string path =
        (std::filesystem::path(failureDir) / (checkName + "-" + std::to_string(iterationSeed) + "-" + suffix + ".txt"))
            .string();
    std::ofstream f(path, std::ios::binary);
    for (const std::string& l : lines) f << l << '\n';
    return f ? path : "(could not write " + path + ")";
}

const std::vector<Check>& Checks() {
    static const std::vector<Check> all = {
        {"exports", "the ten callbacks resolve with RTLD_NOW and nothing else is exported", CheckExports},
        {"lifecycle", "instances created and destroyed, several alive at once and independent; kvcExit(null)",
         CheckLifecycle},
        {"call-order", "random sequences of callbacks: no crash, no animation count below zero, no vessel lost",
         CheckCallOrder},
        {"round-trip", "save, load into a fresh instance, save again: the same module lines", CheckRoundTrip},
        {"hostile-blocks", "damaged scenario blocks load without harm", CheckHostileBlocks},
        {"locale", "a comma as decimal mark changes no byte loaded or saved", CheckLocale},
        {"shuttles", "several shuttles stage and release: each spawned vessel beside its own shuttle", CheckShuttles},
    };
    return all;
}

std::vector<std::string> CheckNames() {
    std::vector<std::string> names;
    for (const Check& c : Checks()) names.emplace_back(c.name);
    return names;
}

namespace {

bool Chosen(const Options& o, const std::string& name) {
    if (o.only.empty()) return true;
    for (const std::string& n : o.only)
        if (n == name) return true;
    return false;
}

}  // namespace

int Validate(const Options& options, std::ostream& out, std::ostream& errors) {
    PluginUnderTest plugin;
    std::string error;
    if (!plugin.Find(options.target, options.moduleFolders, error)) {
        errors << "kelvane: " << error << '\n';
        return 2;
    }
    std::string failureDir = options.failureDir;
    if (failureDir.empty()) {
        std::error_code ec;
        failureDir = (std::filesystem::temp_directory_path(ec) / "kelvane-validate").string();
    }
    out << "validating " << plugin.Path() << " with seed " << options.seed << (options.quick ? " (quick)" : "")
        << '\n';
    out.flush();

    int passed = 0, failed = 0;
    for (const Check& check : Checks()) {
        if (!Chosen(options, check.name)) continue;
        const Context context(plugin, options.seed, options.quick, failureDir, check.name);
        auto body = [&]() -> Outcome {
            PluginUnderTest loaded = plugin;
            std::string why;
            // The exports check reads the file itself; every other check needs the callbacks.
            if (!loaded.Load(why) && std::string(check.name) != "exports")
                return Outcome::Fail("the plug-in cannot be driven: it " + why);
            const Context inChild(loaded, options.seed, options.quick, failureDir, check.name);
            return check.run(inChild);
        };
        const ForkedResult r = RunForked(body, options.timeout, options.seed);
        const Outcome& o = r.outcome;
        std::string line;
        switch (o.kind) {
            case Outcome::Passed: line = "pass  " + std::string(check.name) + ": " + check.holds; break;
            case Outcome::Skipped: line = "pass  " + std::string(check.name) + ": skipped, " + o.detail; break;
            case Outcome::Failed: {
                const std::uint64_t replay = o.seed.value_or(options.seed);
                line = "FAIL  " + std::string(check.name) + ": " + o.detail + " [seed " + std::to_string(replay) +
                       "; replay: kelvane validate " + plugin.Path() + " --seed " + std::to_string(replay) +
                       " --only " + check.name + (options.quick ? " --quick" : "") + "]";
                break;
            }
        }
        if (o.kind == Outcome::Passed && !o.detail.empty()) line += " (" + o.detail + ")";
        (o.kind == Outcome::Failed ? ++failed : ++passed);
        out << line << '\n';
        out.flush();
        if (o.kind == Outcome::Failed && !r.childErrors.empty()) {
            errors << "---- what the " << check.name << " check's process wrote:\n" << r.childErrors;
            if (r.childErrors.back() != '\n') errors << '\n';
            errors << "----\n";
            errors.flush();
        }
    }
    out << passed << " passed, " << failed << " failed\n";
    out.flush();
    return failed == 0 ? 0 : 1;
}

}  // namespace kelvane::validate
