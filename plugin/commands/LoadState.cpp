#include "base/Vec.h"
#include "commands/Commands.h"
#include "commands/ScenarioKeys.h"

#include <cstring>
#include <string_view>

namespace corvanta {

namespace {

char AsciiUpper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

// Letter case is compared in ASCII, so that no locale changes what matches.
bool BeginsWithKey(std::string_view line, std::string_view key) {
    if (line.size() < key.size()) return false;
    for (std::size_t i = 0; i < key.size(); ++i)
        if (AsciiUpper(line[i]) != key[i]) return false;
    return true;
}

// Reads the line into the first key it begins with; false when it has none.
bool ReadModuleLine(std::string_view line, LoadTargets& targets) {
    for (const ScenarioKey& k : SCENARIO_KEYS) {
        if (!BeginsWithKey(line, k.key)) continue;
        ValueScanner in(line.substr(k.key.size()));
        k.read(in, targets);
        return true;
    }
    return false;
}

}  // namespace

void Commands::LoadState(SCNHANDLE scn, VESSELSTATUS* status) {
    HeldValues held;
    LoadTargets targets{staging_, door_, gear_, arm_, payload_, held};
    // The gear's drag account starts as a fresh instance's: the set-up below
    // gives the host the drag the loaded gear status stands for.
    gear_.drag = {};
    char* line = nullptr;
    while (kapiReadScenario_nextline(scn, line)) {
        if (!line) continue;
        if (!ReadModuleLine(std::string_view(line, std::strlen(line)), targets)) vessel_.ParseScenarioLine(line, status);
    }

    // The set-up reads the offset, the jettison flag and the gear status, so
    // they hold their loaded values before it runs.
    payload_.offset = held.offset;
    payload_.grapplePos = Add(held.grapple, payload_.offset);
    payload_.jettisoned = held.jettisoned == 1;
    payload_.grappled = held.grappled == 1;
    switch (staging_.config) {
        case ConfigPad: staging_.SetPadConfig(); break;
        // The ignition lies the elapsed time before the loaded clock's 0.
        case ConfigBoost: staging_.EnterBoostConfig(0 - held.burnTime); break;
        case ConfigTank: staging_.SetTankConfig(); break;
        case ConfigShuttle: staging_.SetShuttleConfig(); break;
        default: break;  // an unknown configuration gets no set-up and is saved back as read
    }
    if (gear_.status == MechOpening || gear_.status == MechClosing) gear_.RegisterGearAnim(staging_.config);
    if (door_.status == MechOpening || door_.status == MechClosing) door_.RegisterDoorAnim();
}

}  // namespace corvanta
