// kelvane validate: runs the checks of kelvane/validate on a vessel plug-in.
#include "kelvane/cli/Subcommand.h"
#include "kelvane/outputs/Cleanup.h"
#include "kelvane/plugins/PluginLoader.h"
#include "kelvane/validate/Validate.h"

#include <charconv>
#include <cmath>
#include <iostream>
#include <memory>
#include <random>

namespace {

// 604800 s. The message that refuses a longer --timeout spells this number out, so change both
// together.
constexpr double MOST_TIMEOUT = 7 * 24 * 3600.0;  // s: a week, far beyond any check

constexpr const char* VALIDATE_HELP = R"(Loads a vessel plug-in and runs a battery of checks on it, each in a process
of its own, so a crash or a hang fails that check alone. One line per check:
pass, skip, FAIL, CRASH or TIMEOUT; a failure gives the reason, the seed and
the command that replays it. The last line is "N passed, N failed; N skipped,
N crashed, N timed out" (the failed count includes the crashed and timed-out
ones). The exit code is 0 when no check failed, 1 when a check failed, 2 when
no plug-in was found or --report or --failures cannot be written, 3 when the
file is not a plug-in (no ELF shared object for this machine): nothing is
checked then.

Without --seed a seed is drawn and printed. Mismatched lines are written to
files under --failures (default: a new folder of this run, readable by its
user alone, in the temporary folder), named in the failure line. --report and
--failures are checked before the first check as kelvane run checks its
outputs: neither may be the plug-in, a device or the other, and each must be
writable. Ctrl-C, SIGTERM, SIGHUP and SIGPIPE stop the running check's
processes and leave no temporary file and no folder the run made empty.)";

// Builds the list of checks for the help from CheckList(), so a new check appears there by itself.
// Checks for any plug-in are gathered apart from those tied to one class, wherever they stand in
// the list.
std::string CheckListText() {
    std::string any = "Checks of any vessel plug-in:\n", own, ownClass;
    for (const kelvane::validate::CheckInfo& c : kelvane::validate::CheckList()) {
        // Pads the name to 16 columns: a name of 5 letters gets 11 blanks. One of 16 or more still
        // gets a single blank, so it never runs into its description.
        const std::string line = "  " + c.name + std::string(c.name.size() < 16 ? 16 - c.name.size() : 1, ' ') +
                                 c.holds + "\n";
        if (c.forClass.empty()) {
            any += line;
            continue;
        }
        // A heading is written only when the class differs from that of the last class check, so
        // the checks of one class must stand together in CheckList(); a class that came back after
        // another would get a second heading.
        if (c.forClass != ownClass)
            own += "Checks of the class " + c.forClass + " only (of another class when named with --only):\n";
        ownClass = c.forClass;
        own += line;
    }
    return any + own;
}

// A seed is a plain decimal number of 64 bits: "-1" is refused, not wrapped.
std::string SeedProblem(const std::string& text) {
    // Parsed only to test the text; the value is dropped and CLI11 does its own conversion into
    // the option.
    std::uint64_t v = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    // from_chars stops at the first character it cannot use, so "12x" reads as 12 without an error
    // and only the `end` test refuses it. "-1" fails because an unsigned read takes no sign, and
    // 18446744073709551616 because it is out of range.
    if (text.empty() || ec != std::errc() || end != text.data() + text.size())
        return "a seed is a whole number from 0 to 18446744073709551615, not '" + text + "'";
    return {};
}

kelvane::cli::Action SetupValidate(CLI::App& sub) {
    auto options = std::make_shared<kelvane::validate::Options>();
    // The options below bind to fields of this object through `o`; the action's copy of the shared
    // pointer keeps it alive after this function returns.
    kelvane::validate::Options& o = *options;
    sub.footer(CheckListText() + "\n" + VALIDATE_HELP);
    sub.add_option("plugin", o.target, "Vessel class (lib<CLASS>.so in the modules folders) or a plug-in's path")
        ->type_name("CLASS|PATH")
        ->capture_default_str();
    CLI::Option* seed =
        sub.add_option("--seed", o.seed, "Seed of the random checks; a failure names the one that replays it")
            ->type_name("N")
            ->check(CLI::Validator(SeedProblem, ""));
    sub.add_option("--modules", o.moduleFolders,
                   "Also look for plug-ins in DIR, before <program folder>/../modules (repeatable)")
        ->type_name("DIR")
        ->expected(1)
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
    sub.add_flag("--quick", o.quick, "A tenth of the iterations (100 call sequences instead of 1000)");
    // IsMember refuses an unknown check name while the command line is parsed, before any plug-in
    // is loaded.
    sub.add_option("--only", o.only, "Run only this check, whatever the plug-in's class (repeatable)")
        ->type_name("CHECK")
        ->expected(1)
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll)
        ->check(CLI::IsMember(kelvane::validate::CheckNames()));
    // Runs only on an option that was given, so --failures and --report may still be left out.
    const CLI::Validator named = kelvane::cli::Named();
    sub.add_option("--failures", o.failureDir, "Folder for the expected and actual lines of a mismatch")
        ->type_name("DIR")
        ->check(named);
    sub.add_option("--timeout", o.timeout, "Seconds one check may take before it fails")
        ->type_name("S")
        ->capture_default_str();
    sub.add_option("--report", o.reportPath,
                   "Also write the whole result as JSON: plug-in, seed, and each check's status, reason, "
                   "replay command and files")
        ->type_name("FILE.json")
        ->check(named);
    return [options, seed]() {
        // Works on a copy, so the drawn seed and the added folder do not change the parsed
        // options.
        kelvane::validate::Options run = *options;
        // Asks whether --seed was given, not what it holds, so that `--seed 0` is used as typed.
        if (seed->count() == 0) {
            // A seed of nine digits or fewer, short enough to type back.
            std::random_device device;
            // The cast comes before the shift, since shifting a 32-bit value by 32 is undefined.
            // Draws of 1 and 5 make 4294967301, and the remainder gives the seed 294967301.
            run.seed = ((static_cast<std::uint64_t>(device()) << 32) | device()) % 1000000000ull;
        }
        // Written as negated comparisons so that NaN, which fails every comparison, is refused
        // too. Infinity fails the second one; exactly 604800 passes.
        if (!(run.timeout > 0) || !(run.timeout <= MOST_TIMEOUT))
            return kelvane::cli::Fail("--timeout: a check needs more than 0 s and at most a week (604800 s)");
        // Goes in last, after the folders of --modules, to keep the order that option's help
        // promises.
        run.moduleFolders.push_back(kelvane::DefaultModulesFolder());
        // Installed before the checks start, so that a Ctrl-C during the first one already finds
        // the handlers in place.
        kelvane::cleanup::InstallSignalHandlers();
        return kelvane::validate::Validate(run, std::cout, std::cerr);
    };
}

}  // namespace

// Nothing else refers to this file's code by name, so it has to be linked in directly: from a
// static library the linker could leave it out, and the subcommand would be missing without an
// error.
KELVANE_SUBCOMMAND("validate", "Check a vessel plug-in (see kelvane validate --help)", SetupValidate);
