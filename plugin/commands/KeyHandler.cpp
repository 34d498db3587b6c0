#include "commands/Commands.h"
#include "commands/KeyTables.h"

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

}  // namespace

Commands::Commands(const VESSEL& vessel, Staging& staging, Door& door, Gear& gear, Arm& arm, Payload& payload)
    : vessel_(vessel), staging_(staging), door_(door), gear_(gear), arm_(arm), payload_(payload) {}

void Commands::Run(const KeyRow& row) {
    switch (row.command) {
        case KeyCommand::ToggleGear: gear_.ToggleGear(staging_.config); break;
        case KeyCommand::SeparateFocusPayload:
        case KeyCommand::SeparateKeepFocus: staging_.sepRequest = true; break;
        case KeyCommand::ToggleDoor: door_.ToggleDoor(); break;
        case KeyCommand::MoveJoint: arm_.RequestJointMove(row.joint, row.direction); break;
        case KeyCommand::ToggleGrapple: payload_.grappled = !payload_.grappled; break;
        case KeyCommand::StowArm: arm_.stowing = true; break;
        case KeyCommand::CycleArmStep: arm_.CycleArmStep(); break;
        case KeyCommand::RequestEva: staging_.evaRequest = true; break;
        case KeyCommand::ToggleEvaPlatform: ToggleEvaPlatform(); break;
    }
}

int Commands::ConsumeKey(const char* keystate) {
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
        staging_.focusOnRelease = row->command == KeyCommand::SeparateFocusPayload;
    if (accepted) Run(*row);
    return 1;  // consumed, whatever the delayed-key test or the command decided
}

}  // namespace corvanta
