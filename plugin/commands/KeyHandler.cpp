#include "commands/KeyTables.h"
#include "module/ShuttleVessel.h"

#include <span>

namespace corvanta {

namespace {

bool Down(const char* keystate, std::uint8_t code) { return (static_cast<unsigned char>(keystate[code]) & KEY_DOWN) != 0; }

// The first row whose key is down; null when there is none.
const KeyRow* PressedRow(std::span<const KeyRow> table, const char* keystate) {
    for (const KeyRow& row : table)
        if (Down(keystate, row.code)) return &row;
    return nullptr;
}

// The effect of an accepted press.
void Run(ShuttleVessel& s, const KeyRow& row) {
    switch (row.command) {
        case KeyCommand::ToggleGear: s.ToggleGear(); break;
        case KeyCommand::SeparateFocusPayload:
        case KeyCommand::SeparateKeepFocus: s.sepRequest = true; break;
        case KeyCommand::ToggleDoor: s.ToggleDoor(); break;
        case KeyCommand::MoveJoint: s.RequestJointMove(row.joint, row.direction); break;
        case KeyCommand::ToggleGrapple: s.satGrappled = !s.satGrappled; break;
        case KeyCommand::StowArm: s.armStowing = true; break;
        case KeyCommand::CycleArmStep: s.CycleArmStep(); break;
        case KeyCommand::RequestEva: s.evaRequest = true; break;
        case KeyCommand::ToggleEvaPlatform: s.ToggleEvaPlatform(); break;
    }
}

}  // namespace

int ShuttleVessel::ConsumeKey(const char* keystate) {
    if (!keystate) return 0;
    std::span<const KeyRow> table = PLAIN_KEYS;
    if (Down(keystate, SCAN_LSHIFT) || Down(keystate, SCAN_RSHIFT))
        table = SHIFTED_KEYS;  // with Shift down, Control is not looked at
    else if (Down(keystate, SCAN_LCONTROL) || Down(keystate, SCAN_RCONTROL))
        return 0;  // Control combinations are not the module's

    const KeyRow* row = PressedRow(table, keystate);
    if (!row) return 0;
    const bool accepted = kapiAcceptDelayedKey(row->code, row->interval);
    // The focus choice follows every event of J, accepted or not.
    if (row->command == KeyCommand::SeparateFocusPayload || row->command == KeyCommand::SeparateKeepFocus)
        focusOnRelease = row->command == KeyCommand::SeparateFocusPayload;
    if (accepted) Run(*this, *row);
    return 1;  // consumed, whatever the delayed-key test or the command decided
}

}  // namespace corvanta
