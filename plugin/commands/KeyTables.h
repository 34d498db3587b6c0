// The keyboard commands: scan codes of the standard PC set, and the plain and
// shifted tables the key handler walks top to bottom.
#pragma once

#include "host/KeyCodes.h"

#include <cstddef>
#include <cstdint>
#include <iterator>

namespace corvanta {

inline constexpr std::size_t KEY_STATE_SIZE = kelvane::keys::KEY_STATE_SIZE;
inline constexpr unsigned char KEY_DOWN = kelvane::keys::KEY_DOWN;

inline constexpr std::uint8_t SCAN_1 = kelvane::keys::KEY_1;
inline constexpr std::uint8_t SCAN_2 = kelvane::keys::KEY_2;
inline constexpr std::uint8_t SCAN_3 = kelvane::keys::KEY_3;
inline constexpr std::uint8_t SCAN_4 = kelvane::keys::KEY_4;
inline constexpr std::uint8_t SCAN_5 = kelvane::keys::KEY_5;
inline constexpr std::uint8_t SCAN_6 = kelvane::keys::KEY_6;
inline constexpr std::uint8_t SCAN_8 = kelvane::keys::KEY_8;
inline constexpr std::uint8_t SCAN_9 = kelvane::keys::KEY_9;
inline constexpr std::uint8_t SCAN_0 = kelvane::keys::KEY_0;
inline constexpr std::uint8_t SCAN_E = kelvane::keys::KEY_E;
inline constexpr std::uint8_t SCAN_G = kelvane::keys::KEY_G;
inline constexpr std::uint8_t SCAN_J = kelvane::keys::KEY_J;
inline constexpr std::uint8_t SCAN_K = kelvane::keys::KEY_K;
inline constexpr std::uint8_t SCAN_LSHIFT = kelvane::keys::KEY_LSHIFT;
inline constexpr std::uint8_t SCAN_RSHIFT = kelvane::keys::KEY_RSHIFT;
inline constexpr std::uint8_t SCAN_LCONTROL = kelvane::keys::KEY_LCONTROL;
inline constexpr std::uint8_t SCAN_RCONTROL = kelvane::keys::KEY_RCONTROL;

enum class KeyCommand {
    ToggleGear,
    SeparateFocusPayload,  ///< the release hands the input focus to the payload
    SeparateKeepFocus,     ///< the focus stays with the shuttle
    ToggleDoor,
    MoveJoint,
    ToggleGrapple,
    StowArm,
    CycleArmStep,
    RequestEva,
    ToggleEvaPlatform,
};

struct KeyRow {
    std::uint8_t code;
    double interval;  ///< s between accepted repeats of a held key
    KeyCommand command;
    int joint = 0;      ///< MoveJoint: arm joint index
    int direction = 0;  ///< MoveJoint: +1 or -1
};

inline constexpr KeyRow PLAIN_KEYS[] = {
    {SCAN_G, 1, KeyCommand::ToggleGear},
    {SCAN_J, 1, KeyCommand::SeparateFocusPayload},
    {SCAN_K, 1, KeyCommand::ToggleDoor},
    {SCAN_1, 0.1, KeyCommand::MoveJoint, 0, +1},
    {SCAN_2, 0.1, KeyCommand::MoveJoint, 1, +1},
    {SCAN_3, 0.1, KeyCommand::MoveJoint, 2, +1},
    {SCAN_4, 0.1, KeyCommand::MoveJoint, 3, +1},
    {SCAN_5, 0.1, KeyCommand::MoveJoint, 4, +1},
    {SCAN_6, 0.1, KeyCommand::MoveJoint, 5, +1},
    {SCAN_8, 1, KeyCommand::ToggleGrapple},
    {SCAN_9, 1, KeyCommand::StowArm},
    {SCAN_0, 1, KeyCommand::CycleArmStep},
    {SCAN_E, 1, KeyCommand::RequestEva},
};

inline constexpr KeyRow SHIFTED_KEYS[] = {
    {SCAN_J, 1, KeyCommand::SeparateKeepFocus},
    {SCAN_1, 0.1, KeyCommand::MoveJoint, 0, -1},
    {SCAN_2, 0.1, KeyCommand::MoveJoint, 1, -1},
    {SCAN_3, 0.1, KeyCommand::MoveJoint, 2, -1},
    {SCAN_4, 0.1, KeyCommand::MoveJoint, 3, -1},
    {SCAN_5, 0.1, KeyCommand::MoveJoint, 4, -1},
    {SCAN_6, 0.1, KeyCommand::MoveJoint, 5, -1},
    {SCAN_E, 1, KeyCommand::ToggleEvaPlatform},
};

static_assert(std::size(PLAIN_KEYS) == 13 && std::size(SHIFTED_KEYS) == 8);

/// Each table names a key once, only keys inside the key-state array, joint
/// moves of joints 0 to 5 by one step either way, and never a modifier.
template <std::size_t N>
constexpr bool WellFormed(const KeyRow (&table)[N], int direction) {
    for (std::size_t i = 0; i < N; ++i) {
        const KeyRow& r = table[i];
        if (r.code >= KEY_STATE_SIZE || r.code == SCAN_LSHIFT || r.code == SCAN_RSHIFT || r.code == SCAN_LCONTROL ||
            r.code == SCAN_RCONTROL)
            return false;
        if (r.interval != 1 && r.interval != 0.1) return false;
        if (r.command == KeyCommand::MoveJoint && (r.joint < 0 || r.joint > 5 || r.direction != direction)) return false;
        for (std::size_t j = i + 1; j < N; ++j)
            if (table[j].code == r.code) return false;
    }
    return true;
}
static_assert(WellFormed(PLAIN_KEYS, +1) && WellFormed(SHIFTED_KEYS, -1));
static_assert(SCAN_RCONTROL < KEY_STATE_SIZE);

}  // namespace corvanta
