#include "kelvane/fly/KeyMap.h"

#include <cctype>

namespace kelvane::fly {

namespace {

// The key of a character and whether the terminal says Shift or Control was
// down with it; false for a character no key of the set stands for.
bool KeyOf(int ch, std::string& key, bool& shift, bool& control) {
    shift = control = false;
    if (ch >= 'a' && ch <= 'z') {
        key = std::string(1, static_cast<char>(std::toupper(ch)));
        return true;
    }
    if (ch >= 'A' && ch <= 'Z') {
        key = std::string(1, static_cast<char>(ch));
        shift = true;
        return true;
    }
    if (ch >= '0' && ch <= '9') {
        key = std::string(1, static_cast<char>(ch));
        return true;
    }
    for (const ShiftedDigit& s : SHIFTED_DIGITS)
        if (ch == s.symbol) {
            key = std::string(1, s.digit);
            shift = true;
            return true;
        }
    // Control codes 1 to 26 are Control with A to Z (Tab, Enter and Ctrl-C
    // among them: Tab and Ctrl-C are host keys and never get here).
    if (ch >= 1 && ch <= 26) {
        key = std::string(1, static_cast<char>('A' + ch - 1));
        control = true;
        return true;
    }
    return false;
}

std::string Describe(int ch) {
    if (ch >= 32 && ch < 127) return std::string("'") + static_cast<char>(ch) + "'";
    return "character " + std::to_string(ch);
}

}  // namespace

Mapped KeyMapper::Map(const Typed& typed) {
    Mapped m;
    if (typed.key == TermKey::Escape) {
        shift_ = control_ = false;
        m.kind = Mapped::Kind::Prefix;
        m.note = "prefixes cleared";
        return m;
    }
    for (const HostKey& h : HOST_KEYS)
        if (h.key == typed.key && (h.key != TermKey::Char || h.ch == typed.ch)) {
            shift_ = control_ = false;
            m.kind = Mapped::Kind::Host;
            m.command = h.command;
            return m;
        }
    if (typed.key != TermKey::Char) {
        m.note = "that key has no command";
        return m;
    }
    if (typed.ch == SHIFT_PREFIX || typed.ch == CONTROL_PREFIX) {
        bool& held = typed.ch == SHIFT_PREFIX ? shift_ : control_;
        held = !held;
        m.kind = Mapped::Kind::Prefix;
        m.note = shift_ || control_ ? "held for the next key (Esc drops it)" : "no key held for the next one";
        return m;
    }
    std::string key;
    bool shift = false, control = false;
    if (!KeyOf(typed.ch, key, shift, control)) {
        m.note = Describe(typed.ch) + " stands for no key";
        return m;
    }
    shift = shift || shift_;
    control = control || control_;
    shift_ = control_ = false;
    m.kind = Mapped::Kind::Module;
    m.chord = std::string(shift ? "shift+" : "") + (control ? "ctrl+" : "") + key;
    return m;
}

}  // namespace kelvane::fly
