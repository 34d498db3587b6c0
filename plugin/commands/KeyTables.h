// The keyboard commands: scan codes of the standard PC set, and the plain and
// shifted tables the key handler walks top to bottom.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>

namespace corvanta {

inline constexpr std::size_t KEY_STATE_SIZE = 256;
inline constexpr unsigned char KEY_DOWN = 0x80;

inline constexpr std::uint8_t SCAN_1 = 0x02;  ///< digits 1 to 6 follow in order
inline constexpr std::uint8_t SCAN_2 = 0x03;
inline constexpr std::uint8_t SCAN_3 = 0x04;
inline constexpr std::uint8_t SCAN_4 = 0x05;
inline constexpr std::uint8_t SCAN_5 = 0x06;
inline constexpr std::uint8_t SCAN_6 = 0x07;
inline constexpr std::uint8_t SCAN_8 = 0x09;
inline constexpr std::uint8_t SCAN_9 = 0x0A;
inline constexpr std::uint8_t SCAN_0 = 0x0B;
inline constexpr std::uint8_t SCAN_E = 0x12;
inline constexpr std::uint8_t SCAN_G = 0x22;
inline constexpr std::uint8_t SCAN_J = 0x24;
inline constexpr std::uint8_t SCAN_K = 0x25;
inline constexpr std::uint8_t SCAN_LSHIFT = 0x2A;
inline constexpr std::uint8_t SCAN_RSHIFT = 0x36;
inline constexpr std::uint8_t SCAN_LCONTROL = 0x1D;
inline constexpr std::uint8_t SCAN_RCONTROL = 0x9D;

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
