// The shuttle's 27 attitude thrusters: where each sits relative to the
// shuttle mesh origin, which way its exhaust leaves, and the rotation and
// translation commands it fires in.
#pragma once

#include "host/KelvaneApi.h"

#include <cstddef>
#include <iterator>

namespace corvanta {

/// One attitude command a thruster fires in, as the host reads it.
struct RcsMode {
    ATTITUDEMODE mode;  ///< rotation or translation group
    int axis;           ///< 0, 1, 2: pitch/yaw/bank, or along x/y/z
    int sense;          ///< 0 or 1, the host's sense of that axis
};

struct RcsThruster {
    VECTOR3 pos;         ///< m, relative to the shuttle mesh origin
    VECTOR3 exhaustDir;  ///< the way the exhaust leaves; thrust acts opposite
    int modeCount;       ///< 1 or 2
    RcsMode modes[2];    ///< rotation entry first where there are two
};

inline constexpr double RCS_PLUME_SCALE = 0.3;  ///< both plume scales of every thruster

inline constexpr RcsMode PITCH_UP{ATTITUDE_ROTATION, 0, 0};
inline constexpr RcsMode PITCH_DOWN{ATTITUDE_ROTATION, 0, 1};
inline constexpr RcsMode YAW_TO_MINUS_X{ATTITUDE_ROTATION, 1, 0};
inline constexpr RcsMode YAW_TO_PLUS_X{ATTITUDE_ROTATION, 1, 1};
inline constexpr RcsMode BANK_MINUS_X_UP{ATTITUDE_ROTATION, 2, 0};
inline constexpr RcsMode BANK_PLUS_X_UP{ATTITUDE_ROTATION, 2, 1};
inline constexpr RcsMode MOVE_PLUS_X{ATTITUDE_TRANSLATION, 0, 0};
inline constexpr RcsMode MOVE_MINUS_X{ATTITUDE_TRANSLATION, 0, 1};
inline constexpr RcsMode MOVE_UP{ATTITUDE_TRANSLATION, 1, 0};
inline constexpr RcsMode MOVE_DOWN{ATTITUDE_TRANSLATION, 1, 1};
inline constexpr RcsMode MOVE_FORWARD{ATTITUDE_TRANSLATION, 2, 0};
inline constexpr RcsMode MOVE_BACKWARD{ATTITUDE_TRANSLATION, 2, 1};

/// In registration order. The slanted bank exhausts keep their literal
/// components (0.174, 0.985); the host takes them unnormalised.
inline constexpr RcsThruster RCS_THRUSTERS[] = {
    // nose, exhaust up
    {{0, 1.6, 17}, {0, 1, 0}, 2, {PITCH_DOWN, MOVE_DOWN}},
    {{-0.4, 1.55, 17}, {0, 1, 0}, 2, {PITCH_DOWN, MOVE_DOWN}},
    {{0.4, 1.55, 17}, {0, 1, 0}, 2, {PITCH_DOWN, MOVE_DOWN}},
    // tail, exhaust down
    {{-3.4, 1.6, -14.4}, {0, -1, 0}, 2, {PITCH_DOWN, MOVE_UP}},
    {{3.4, 1.6, -14.4}, {0, -1, 0}, 2, {PITCH_DOWN, MOVE_UP}},
    // nose underside, exhaust down
    {{0, -2.5, 16}, {0, -1, 0}, 2, {PITCH_UP, MOVE_UP}},
    {{-0.4, -2.5, 16}, {0, -1, 0}, 2, {PITCH_UP, MOVE_UP}},
    {{0.4, -2.5, 16}, {0, -1, 0}, 2, {PITCH_UP, MOVE_UP}},
    // tail, exhaust up
    {{-3.4, 3.3, -14.4}, {0, 1, 0}, 2, {PITCH_UP, MOVE_DOWN}},
    {{3.4, 3.3, -14.4}, {0, 1, 0}, 2, {PITCH_UP, MOVE_DOWN}},
    // nose sides, exhaust slanted outward
    {{-2, -0.6, 17.2}, {-0.174, -0.985, 0}, 1, {BANK_MINUS_X_UP, {}}},
    {{2, -0.6, 17.2}, {0.174, -0.985, 0}, 1, {BANK_PLUS_X_UP, {}}},
    {{1.9, -0.6, 17.6}, {0.174, 0.985, 0}, 1, {BANK_MINUS_X_UP, {}}},
    {{-1.9, -0.6, 17.6}, {-0.174, 0.985, 0}, 1, {BANK_PLUS_X_UP, {}}},
    // tail sides, exhaust down or up
    {{-3.4, 1.5, -14}, {0, -1, 0}, 1, {BANK_MINUS_X_UP, {}}},
    {{3.4, 1.5, -14}, {0, -1, 0}, 1, {BANK_PLUS_X_UP, {}}},
    {{-3.4, 3.3, -14}, {0, 1, 0}, 1, {BANK_PLUS_X_UP, {}}},
    {{3.4, 3.3, -14}, {0, 1, 0}, 1, {BANK_MINUS_X_UP, {}}},
    // exhaust sideways, nose then tail
    {{-1.9, -0.6, 17.6}, {-1, 0, 0}, 2, {YAW_TO_PLUS_X, MOVE_PLUS_X}},
    {{1.9, -0.6, 17.6}, {1, 0, 0}, 2, {YAW_TO_MINUS_X, MOVE_MINUS_X}},
    {{-4, 2.5, -14.4}, {-1, 0, 0}, 2, {YAW_TO_MINUS_X, MOVE_PLUS_X}},
    {{4, 2.5, -14.4}, {1, 0, 0}, 2, {YAW_TO_PLUS_X, MOVE_MINUS_X}},
    // nose, exhaust forward
    {{0, 1.2, 18.2}, {0, 0, 1}, 1, {MOVE_BACKWARD, {}}},
    {{-0.4, 1.15, 18.2}, {0, 0, 1}, 1, {MOVE_BACKWARD, {}}},
    {{0.4, 1.15, 18.2}, {0, 0, 1}, 1, {MOVE_BACKWARD, {}}},
    // tail, exhaust aft
    {{-3.4, 2.5, -15}, {0, 0, -1}, 1, {MOVE_FORWARD, {}}},
    {{3.4, 2.5, -15}, {0, 0, -1}, 1, {MOVE_FORWARD, {}}},
};

namespace rcs_detail {
constexpr int ModeTotal() {
    int n = 0;
    for (const RcsThruster& t : RCS_THRUSTERS) n += t.modeCount;
    return n;
}
constexpr bool CountsAndOrderHold() {
    for (const RcsThruster& t : RCS_THRUSTERS) {
        if (t.modeCount < 1 || t.modeCount > 2) return false;
        if (t.modeCount == 2 && !(t.modes[0].mode == ATTITUDE_ROTATION && t.modes[1].mode == ATTITUDE_TRANSLATION)) return false;
    }
    return true;
}
}  // namespace rcs_detail

static_assert(std::size(RCS_THRUSTERS) == 27);
static_assert(rcs_detail::ModeTotal() == 41);
static_assert(rcs_detail::CountsAndOrderHold(), "one or two entries, the rotation before the translation");

}  // namespace corvanta
