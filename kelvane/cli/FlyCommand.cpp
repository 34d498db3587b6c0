// kelvane fly: a person flies a scenario from the terminal.
#include "kelvane/cli/Subcommand.h"
#include "kelvane/fly/Fly.h"

#include <memory>

namespace {

// Printed below the option list. The raw string ends at the first closing parenthesis followed
// directly by a double quote, so the text must not contain that pair. Its example holds for a
// month of 30 days: 2592000 s at a warp of 100000 take about 26 s.
constexpr const char* FLY_HELP = R"(Flies a scenario from the terminal, on the frame loop of kelvane run, in real
time times the warp factor. Up to a warp of 1000 every frame is one step of
the scenario's length. Above it, while every body coasts on an orbit above the
air or rests on the ground, a frame takes all the steps the warp owes at once
(a month of orbit in 26 s at 100000), and the modules get it as one step of
that length (simdt); a body that thrusts, is guided or flies in the air holds
the frames to one step each, and the screen says which ("warp held: Kite
thrusts"). The screen shows the focus vessel: time, altitude,
speed, orbit, mass, thrust, throttle, configuration, doors, gear, the arm's
joints, platform and payload, the vessels and the last timeline lines.

Letters and digits go to the focus vessel's module as the keyboard would give
them (capitals with Shift, ! @ # $ % ^ as Shift+1..6, Ctrl+letter with
Control; ` and \ hold Shift and Control for the next key, ~ and | the right
ones). The host's keys: Up/Down throttle, PgUp/PgDn full/cut, ] and [ warp,
Space pause, Tab focus, s save, ? help, q or Ctrl-C quit (Ctrl-C twice stops
a plug-in that hangs). docs/fly.md has the whole key table.

--record writes the session as an event script: kelvane run SCENARIO --events
FILE --until T (T on its last line) replays it to the same timeline, trace and
saved scenario; after frames of several steps, to the same events and the
state within rounding. The warp changes no simulation time.)";

// CLI11 keeps references to the option fields and fills them while parsing, after this function
// has returned. The options therefore live on the heap, and the action returned below holds a
// share that keeps them alive until it has run.
kelvane::cli::Action SetupFly(CLI::App& sub) {
    auto o = std::make_shared<kelvane::fly::FlyOptions>();
    sub.footer(FLY_HELP);
    sub.add_option("scenario", o->scenarioPath, "Scenario file to fly")->required();
    sub.add_option("--events", o->eventsPath, "Event script that plays along with what you type")->type_name("FILE");
    sub.add_option("--record", o->recordPath, "Write the session as an event script to FILE")->type_name("FILE");
    sub.add_option("--warp", o->warp, "Simulation seconds per wall-clock second, 0.1 to 1000000 (default 1)")
        ->type_name("N");
    // With expected(1) each --pause-at takes one value, so a scenario path after it is not
    // swallowed as a second time; TakeAll then gathers the values of repeated options instead of
    // refusing them.
    sub.add_option("--pause-at", o->pauseAt, "Pause when the simulation time reaches T (repeatable)")
        ->type_name("T")
        ->expected(1)
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
    sub.add_option("--save", o->savePath, "Write the scenario at the end of the session to FILE")->type_name("FILE");
    sub.add_option("--trace", o->tracePath, "Write every module call as JSON Lines to FILE")->type_name("FILE");
    // Kept as text because the size may carry a unit; the default goes through the same parser as
    // a value the user typed.
    auto traceLimit = std::make_shared<std::string>("1G");
    sub.add_option("--trace-limit", *traceLimit,
                   "End the session, writing nothing, when the trace would pass SIZE (default 1G; 500M, 1T...)")
        ->type_name("SIZE");
    sub.add_option("--timeline", o->timelinePath, "Write the timeline, as kelvane run prints it, to FILE")
        ->type_name("FILE");
    sub.add_option("--modules", o->moduleFolders,
                   "Also look for plug-ins in DIR, before <program folder>/../modules (repeatable)")
        ->type_name("DIR")
        ->expected(1)
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
    // Runs after parsing, when the fields hold what the user gave. A bad size ends the command
    // here, before Fly is called, and what Fly returns becomes the action's result.
    return [o, traceLimit]() {
        std::string problem;
        if (!kelvane::ParseTraceLimit(*traceLimit, o->traceLimit, problem))
            return kelvane::cli::Fail("--trace-limit: " + problem + " (kelvane fly --help)");
        return kelvane::fly::Fly(*o);
    };
}

}  // namespace

KELVANE_SUBCOMMAND("fly", "Fly a scenario from the terminal (see kelvane fly --help)", SetupFly);
