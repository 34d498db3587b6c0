// What a terminal delivers, turned into what a keyboard host would have seen.
// A terminal sends characters, not key states: Shift with a letter arrives as
// the capital, Shift with a digit as the symbol above it (US layout), Control
// with a letter as a control code, and Control with a digit, Shift with
// Control or a right Shift or Control not at all. The tables below map what
// can be mapped; prefix keys give the rest: '`' holds Shift and '\' holds
// Control for the next key, so "` \ j" is Shift+Control+J and "\ 1" is
// Control+1; '~' and '|' (the same keys with Shift) hold the right ones.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace kelvane::fly {

/// A key as the terminal library reports it.
enum class TermKey { Char, Up, Down, PageUp, PageDown, F1, Escape, Other };

struct Typed {
    TermKey key = TermKey::Char;
    int ch = 0;  ///< for Char: the byte (control codes 1 to 31, printable 32 to 126, 127)
};

/// The host's own commands: keys the module does not claim.
enum class HostCommand { None, ThrottleUp, ThrottleDown, ThrottleFull, ThrottleCut, WarpUp, WarpDown, Pause, FocusNext,
                         Save, Help, Quit };

struct Mapped {
    enum class Kind { Nothing, Module, Host, Prefix };
    Kind kind = Kind::Nothing;
    std::string chord;                       ///< Module: an event-script chord ("shift+J", "ctrl+G")
    HostCommand command = HostCommand::None;  ///< Host
    std::string note;                        ///< Nothing and Prefix: what to tell the user
};

struct HostKey {
    TermKey key;
    int ch;
    HostCommand command;
    std::string_view label;  ///< as the help shows the key
};

/// The host keys; every other key goes to the module.
inline constexpr HostKey HOST_KEYS[] = {
    {TermKey::Up, 0, HostCommand::ThrottleUp, "Up"},
    {TermKey::Down, 0, HostCommand::ThrottleDown, "Down"},
    {TermKey::PageUp, 0, HostCommand::ThrottleFull, "PgUp"},
    {TermKey::PageDown, 0, HostCommand::ThrottleCut, "PgDn"},
    {TermKey::Char, ']', HostCommand::WarpUp, "]"},
    {TermKey::Char, '[', HostCommand::WarpDown, "["},
    {TermKey::Char, ' ', HostCommand::Pause, "Space"},
    {TermKey::Char, '\t', HostCommand::FocusNext, "Tab"},
    {TermKey::Char, 's', HostCommand::Save, "s"},
    {TermKey::Char, '?', HostCommand::Help, "?"},
    {TermKey::F1, 0, HostCommand::Help, "F1"},
    {TermKey::Char, 'q', HostCommand::Quit, "q"},
    {TermKey::Char, 3, HostCommand::Quit, "Ctrl-C"},
};

/// Shift with a digit, as a US layout types it.
struct ShiftedDigit {
    char symbol;
    char digit;
};
inline constexpr ShiftedDigit SHIFTED_DIGITS[] = {
    {'!', '1'}, {'@', '2'}, {'#', '3'}, {'$', '4'}, {'%', '5'},
    {'^', '6'}, {'&', '7'}, {'*', '8'}, {'(', '9'}, {')', '0'},
};

/// A prefix key: the modifier it holds down for the next key. Typed again
/// before that key, it takes itself back.
struct PrefixKey {
    char typed;
    std::string_view chordName;  ///< as an event-script chord names the modifier
    std::string_view shown;      ///< as the status line shows it while it waits
};
/// In the order a chord names its modifiers.
inline constexpr PrefixKey PREFIX_KEYS[] = {
    {'`', "shift", "Shift"},
    {'~', "rshift", "right Shift"},
    {'\\', "ctrl", "Control"},
    {'|', "rctrl", "right Control"},
};
inline constexpr std::size_t LEFT_SHIFT = 0, RIGHT_SHIFT = 1, LEFT_CONTROL = 2, RIGHT_CONTROL = 3;

/// Turns typed keys into module chords and host commands; keeps the prefixes.
class KeyMapper {
public:
    Mapped Map(const Typed& typed);
    /// The modifiers held for the next key ("Shift+right Control"); empty for none.
    std::string Held() const;

private:
    std::array<bool, std::size(PREFIX_KEYS)> held_{};
};

/// A terminal repeats a held key's character; it sends no release. A module
/// key that comes again within this many seconds of wall time is taken as
/// the same key still held, and offered as a repeat rather than a new press:
/// longer than the delay before a keyboard's first repeat (0.5 s to 0.66 s
/// on common desktops). A second press that quick counts as held too, which
/// the delayed-key rule then weighs by simulation time.
inline constexpr double REPEAT_WINDOW = 0.8;

class RepeatTracker {
public:
    /// Whether `chord` typed at wall time `now` (s) repeats the key before it.
    bool IsRepeat(const std::string& chord, double now) {
        const bool repeat = chord == last_ && now - at_ <= REPEAT_WINDOW;
        last_ = chord;
        at_ = now;
        return repeat;
    }
    /// Another kind of key came between: the next one is a new press.
    void Break() { last_.clear(); }

private:
    std::string last_;
    double at_ = 0;
};

}  // namespace kelvane::fly
