// Keys as the host hands them to kvcConsumeKey: a 256-byte key state indexed
// by scan code of the standard PC set, a key being down when its byte has the
// KEY_DOWN bit. One name per key, shared by plug-ins and the host.
#pragma once

namespace kelvane::keys {

inline constexpr int KEY_STATE_SIZE = 256;
inline constexpr unsigned char KEY_DOWN = 0x80;

inline constexpr int KEY_1 = 0x02;  ///< the digits 1 to 9 follow in order, then 0
inline constexpr int KEY_2 = 0x03;
inline constexpr int KEY_3 = 0x04;
inline constexpr int KEY_4 = 0x05;
inline constexpr int KEY_5 = 0x06;
inline constexpr int KEY_6 = 0x07;
inline constexpr int KEY_7 = 0x08;
inline constexpr int KEY_8 = 0x09;
inline constexpr int KEY_9 = 0x0A;
inline constexpr int KEY_0 = 0x0B;
inline constexpr int KEY_Q = 0x10;
inline constexpr int KEY_W = 0x11;
inline constexpr int KEY_E = 0x12;
inline constexpr int KEY_R = 0x13;
inline constexpr int KEY_T = 0x14;
inline constexpr int KEY_Y = 0x15;
inline constexpr int KEY_U = 0x16;
inline constexpr int KEY_I = 0x17;
inline constexpr int KEY_O = 0x18;
inline constexpr int KEY_P = 0x19;
inline constexpr int KEY_LCONTROL = 0x1D;
inline constexpr int KEY_A = 0x1E;
inline constexpr int KEY_S = 0x1F;
inline constexpr int KEY_D = 0x20;
inline constexpr int KEY_F = 0x21;
inline constexpr int KEY_G = 0x22;
inline constexpr int KEY_H = 0x23;
inline constexpr int KEY_J = 0x24;
inline constexpr int KEY_K = 0x25;
inline constexpr int KEY_L = 0x26;
inline constexpr int KEY_LSHIFT = 0x2A;
inline constexpr int KEY_Z = 0x2C;
inline constexpr int KEY_X = 0x2D;
inline constexpr int KEY_C = 0x2E;
inline constexpr int KEY_V = 0x2F;
inline constexpr int KEY_B = 0x30;
inline constexpr int KEY_N = 0x31;
inline constexpr int KEY_M = 0x32;
inline constexpr int KEY_RSHIFT = 0x36;
inline constexpr int KEY_RCONTROL = 0x9D;

/// A key by the name scripts and screens give it.
struct KeyName {
    const char* name;
    int code;
    bool modifier;  ///< Shift or Control: held, never pressed afresh
};

inline constexpr KeyName KEY_NAMES[] = {
    {"1", KEY_1, false}, {"2", KEY_2, false}, {"3", KEY_3, false}, {"4", KEY_4, false},
    {"5", KEY_5, false}, {"6", KEY_6, false}, {"7", KEY_7, false}, {"8", KEY_8, false},
    {"9", KEY_9, false}, {"0", KEY_0, false}, {"Q", KEY_Q, false}, {"W", KEY_W, false},
    {"E", KEY_E, false}, {"R", KEY_R, false}, {"T", KEY_T, false}, {"Y", KEY_Y, false},
    {"U", KEY_U, false}, {"I", KEY_I, false}, {"O", KEY_O, false}, {"P", KEY_P, false},
    {"A", KEY_A, false}, {"S", KEY_S, false}, {"D", KEY_D, false}, {"F", KEY_F, false},
    {"G", KEY_G, false}, {"H", KEY_H, false}, {"J", KEY_J, false}, {"K", KEY_K, false},
    {"L", KEY_L, false}, {"Z", KEY_Z, false}, {"X", KEY_X, false}, {"C", KEY_C, false},
    {"V", KEY_V, false}, {"B", KEY_B, false}, {"N", KEY_N, false}, {"M", KEY_M, false},
    {"SHIFT", KEY_LSHIFT, true}, {"RSHIFT", KEY_RSHIFT, true},
    {"CTRL", KEY_LCONTROL, true}, {"RCTRL", KEY_RCONTROL, true},
};

}  // namespace kelvane::keys
