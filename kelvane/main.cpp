// kelvane: the headless host. Its subcommands register themselves
// (cli/Subcommand.h); this file only parses the command line and runs the one chosen.
#include "kelvane/cli/Subcommand.h"

#include <iostream>
#include <string>

int main(int argc, char** argv) {
    CLI::App app{"kelvane: a headless Kelvane host. It loads vessel plug-ins by class, reads a scenario, steps the "
                 "world, feeds the modules the events of a script and shows what happened."};
    app.require_subcommand(1);
    app.set_version_flag("--version", "kelvane " KELVANE_VERSION);
    app.footer("Each command explains its options: kelvane run --help. The scenario and event script formats, the "
               "host's physics and what a run writes are described in the project's docs/ (its README links them).");
    std::vector<std::pair<CLI::App*, kelvane::cli::Action>> chosen;
    for (const kelvane::cli::Subcommand& s : kelvane::cli::Subcommands()) {
        CLI::App* sub = app.add_subcommand(s.name, s.description);
        chosen.emplace_back(sub, s.setup(*sub));
    }
    // A word where the command goes that names none ("kelvane rnu") is said so, not "a subcommand is required".
    if (argc > 1 && argv[1][0] != '-') {
        bool known = false;
        for (const kelvane::cli::Subcommand& s : kelvane::cli::Subcommands()) known = known || s.name == argv[1];
        if (!known) return kelvane::cli::Fail("unknown command '" + std::string(argv[1]) + "' (kelvane --help)");
    }
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        std::cout << app.help();
        return 0;
    } catch (const CLI::CallForAllHelp&) {
        std::cout << app.help("", CLI::AppFormatMode::All);
        return 0;
    } catch (const CLI::ParseError& e) {
        // A subcommand's own --help and --version come here too, with exit code 0.
        if (e.get_exit_code() == 0) return app.exit(e);
        std::string help = "kelvane --help";
        for (auto& [sub, action] : chosen)
            if (sub->parsed()) help = "kelvane " + sub->get_name() + " --help";
        return kelvane::cli::Fail(std::string(e.what()) + " (" + help + ")");
    }
    for (auto& [sub, action] : chosen)
        if (sub->parsed()) return action();
    return kelvane::cli::Fail("no command given");
}
