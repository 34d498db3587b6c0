// kelvane validate: runs the checks of kelvane/validate on a vessel plug-in.
#include "kelvane/cli/Subcommand.h"
#include "kelvane/plugins/PluginLoader.h"
#include "kelvane/validate/Validate.h"

#include <iostream>
#include <memory>
#include <random>

namespace {

constexpr const char* VALIDATE_HELP = R"(Loads a vessel plug-in and runs a battery of checks on it: its exports, the
life of its instances, random sequences of callbacks, save and load round
trips, damaged scenario blocks, a comma locale, and several shuttles staging
in one world. Each check runs in a process of its own, so a crash fails that
check alone. One line per check says pass or FAIL; a failure gives the reason
and the seed that replays it. The last line is "N passed, N failed"; the exit
code is 1 when a check failed, 2 when no plug-in was found.

Without --seed a seed is drawn and printed. Mismatched lines are written to
files under --failures (default <temp folder>/kelvane-validate), named in the
failure line.)";


kelvane::cli::Action SetupValidate(CLI::App& sub) {
    auto options = std::make_shared<kelvane::validate::Options>();
    kelvane::validate::Options& o = *options;
    sub.footer(VALIDATE_HELP);
    sub.add_option("plugin", o.target, "Vessel class (lib<CLASS>.so in the modules folders) or a plug-in's path")
        ->type_name("CLASS|PATH")
        ->capture_default_str();
    CLI::Option* seed =
        sub.add_option("--seed", o.seed, "Seed of the random checks; a failure names the one that replays it")
            ->type_name("N");
    sub.add_option("--modules", o.moduleFolders,
                   "Also look for plug-ins in DIR, before <program folder>/../modules (repeatable)")
        ->type_name("DIR")
        ->expected(1)
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
    sub.add_flag("--quick", o.quick, "A tenth of the iterations (100 call sequences instead of 1000)");
    sub.add_option("--only", o.only, "Run only this check (repeatable)")
        ->type_name("CHECK")
        ->expected(1)
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll)
        ->check(CLI::IsMember(kelvane::validate::CheckNames()));
    sub.add_option("--failures", o.failureDir, "Folder for the expected and actual lines of a mismatch")
        ->type_name("DIR");
    sub.add_option("--timeout", o.timeout, "Seconds one check may take before it fails")
        ->type_name("S")
        ->capture_default_str();
    return [options, seed]() {
        kelvane::validate::Options run = *options;
        if (seed->count() == 0) {
            // A seed of nine digits or fewer, short enough to type back.
            std::random_device device;
            run.seed = ((static_cast<std::uint64_t>(device()) << 32) | device()) % 1000000000ull;
        }
        if (!(run.timeout > 0)) return kelvane::cli::Fail("--timeout: a check needs more than 0 s");
        run.moduleFolders.push_back(kelvane::DefaultModulesFolder());
        return kelvane::validate::Validate(run, std::cout, std::cerr);
    };
}

}  // namespace

KELVANE_SUBCOMMAND("validate", "Check a vessel plug-in (see kelvane validate --help)", SetupValidate);
