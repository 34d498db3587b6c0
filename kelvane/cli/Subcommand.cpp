/*
 * Builds the list of subcommands at start-up and gives their code a shared error line and name
 * check. Each Registrar adds one entry and sorts the list again, so it is in name order after
 * every registration.
 */
#include "kelvane/cli/Subcommand.h"

#include "standin/Echo.h"

#include <algorithm>
#include <iostream>

namespace kelvane::cli {

std::vector<Subcommand>& Subcommands() {
    // Made on the first call, so a Registrar can use it whatever order the source files' statics
    // are built in.
    static std::vector<Subcommand> all;
    return all;
}

Registrar::Registrar(std::string name, std::string description, Setup setup) {
    auto& all = Subcommands();
    all.push_back({std::move(name), std::move(description), std::move(setup)});
    std::sort(all.begin(), all.end(), [](const Subcommand& a, const Subcommand& b) { return a.name < b.name; });
}

int Fail(const std::string& problem) {
    // Whatever a message echoes, it stays one line with no control bytes.
    std::cerr << "kelvane: " << standin::EchoMessage(problem) << '\n';
    return 1;
}

CLI::Validator Named() {
    return CLI::Validator(
        [](const std::string& name) { return name.empty() ? std::string("an empty name") : std::string(); }, "",
        "named");
}

}  // namespace kelvane::cli
