#include "commands/ScenarioKeys.h"
#include "module/ShuttleVessel.h"
#include "module/Vec.h"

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

void ShuttleVessel::LoadState(SCNHANDLE scn, VESSELSTATUS* status) {
    HeldValues held;
    LoadTargets targets{*this, held};
    // The gear's drag account starts as a fresh instance's: the set-up below
    // gives the host the drag the loaded gear status stands for.
    gearDrag = {};
    char* line = nullptr;
    while (kapiReadScenario_nextline(scn, line)) {
        if (!line) continue;
        if (!ReadModuleLine(std::string_view(line, std::strlen(line)), targets)) ParseScenarioLine(line, status);
    }

    // The set-up reads the offset, the jettison flag and the gear status, so
    // they hold their loaded values before it runs.
    satOffset = held.offset;
    grapplePos = Add(held.grapple, satOffset);
    satJettisoned = held.jettisoned == 1;
    satGrappled = held.grappled == 1;
    switch (config) {
        case ConfigPad: SetPadConfig(); break;
        // The ignition lies the elapsed time before the loaded clock's 0.
        case ConfigBoost: EnterBoostConfig(0 - held.burnTime); break;
        case ConfigTank: SetTankConfig(); break;
        case ConfigShuttle: SetShuttleConfig(); break;
        default: break;  // an unknown configuration gets no set-up and is saved back as read
    }
    if (gearStatus == MechOpening || gearStatus == MechClosing) RegisterGearAnim();
    if (doorStatus == MechOpening || doorStatus == MechClosing) RegisterDoorAnim();
}

}  // namespace corvanta
