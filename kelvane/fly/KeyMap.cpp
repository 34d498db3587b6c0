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
        held_.fill(false);
        m.kind = Mapped::Kind::Prefix;
        m.note = "prefixes cleared";
        return m;
    }
    for (const HostKey& h : HOST_KEYS)
        if (h.key == typed.key && (h.key != TermKey::Char || h.ch == typed.ch)) {
            held_.fill(false);
            m.kind = Mapped::Kind::Host;
            m.command = h.command;
            return m;
        }
    if (typed.key != TermKey::Char) {
        m.note = "that key has no command";
        return m;
    }
    for (std::size_t i = 0; i < std::size(PREFIX_KEYS); ++i)
        if (typed.ch == PREFIX_KEYS[i].typed) {
            held_[i] = !held_[i];
            m.kind = Mapped::Kind::Prefix;
            m.note = Held().empty() ? "no key held for the next one" : "held for the next key (Esc drops it)";
            return m;
        }
    std::string key;
    bool shift = false, control = false;
    if (!KeyOf(typed.ch, key, shift, control)) {
        m.note = Describe(typed.ch) + " stands for no key";
        return m;
    }
    // The Shift of a capital, or the Control of a control code, is the left
    // one unless the right one is held already.
    std::array<bool, std::size(PREFIX_KEYS)> down = held_;
    down[LEFT_SHIFT] = down[LEFT_SHIFT] || (shift && !held_[RIGHT_SHIFT]);
    down[LEFT_CONTROL] = down[LEFT_CONTROL] || (control && !held_[RIGHT_CONTROL]);
    held_.fill(false);
    m.kind = Mapped::Kind::Module;
    for (std::size_t i = 0; i < std::size(PREFIX_KEYS); ++i)
        if (down[i]) m.chord += std::string(PREFIX_KEYS[i].chordName) + "+";
    m.chord += key;
    return m;
}

std::string KeyMapper::Held() const {
    std::string s;
    for (std::size_t i = 0; i < std::size(PREFIX_KEYS); ++i)
        if (held_[i]) s += (s.empty() ? "" : "+") + std::string(PREFIX_KEYS[i].shown);
    return s;
}

}  // namespace kelvane::fly
