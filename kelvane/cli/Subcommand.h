// Subcommands of the kelvane program. Each lives in a file of its own that
// registers itself at start-up with one KELVANE_SUBCOMMAND; main.cpp knows
// none of them by name. A subcommand's set-up adds its options to the CLI11
// subcommand it is given and returns what to run once the command line parsed.
#pragma once

#include <CLI/CLI.hpp>

#include <functional>
#include <string>
#include <vector>

namespace kelvane::cli {

/// Runs the parsed subcommand; returns the exit code.
using Action = std::function<int()>;
using Setup = std::function<Action(CLI::App& sub)>;

struct Subcommand {
    std::string name;
    std::string description;
    Setup setup;
};

/// Every registered subcommand, sorted by name.
std::vector<Subcommand>& Subcommands();

struct Registrar {
    Registrar(std::string name, std::string description, Setup setup);
};

/// One line on stderr: "kelvane: <problem>".
int Fail(const std::string& problem);

/// Refuses an empty name: `--save "$OUT"` with OUT unset would read as the option not given.
CLI::Validator Named();

}  // namespace kelvane::cli

#define KELVANE_SUBCOMMAND_JOIN2(a, b) a##b
#define KELVANE_SUBCOMMAND_JOIN(a, b) KELVANE_SUBCOMMAND_JOIN2(a, b)
/// KELVANE_SUBCOMMAND("name", "what it does", setup) at namespace scope.
#define KELVANE_SUBCOMMAND(name, description, setup) \
    static const ::kelvane::cli::Registrar KELVANE_SUBCOMMAND_JOIN(kelvaneSubcommand_, __LINE__){name, description, setup}
