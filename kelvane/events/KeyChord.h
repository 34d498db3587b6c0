// Key chords of the event script: key names joined by '+' ("J", "shift+J",
// "ctrl+G", "G+J"), each a scan code of the standard PC set.
#pragma once

#include <string>
#include <vector>

namespace kelvane {

struct KeyChord {
    std::vector<int> keys;      ///< every key down, in the order written
    std::vector<int> commands;  ///< the keys that are not Shift or Control
    std::string text;           ///< as written
};

/// Scan code of a key name (case ignored): letters, digits, shift, rshift,
/// ctrl, rctrl; -1 for a name it does not know.
int ScanCode(const std::string& name);
/// The name of a scan code ("J", "1", "shift"); "0x.." for others.
std::string KeyName(int code);
/// False with the problem in `problem`.
bool ParseChord(const std::string& text, KeyChord& out, std::string& problem);

}  // namespace kelvane
