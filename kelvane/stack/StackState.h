// The stack's saved lines read into named quantities: its configuration,
// the time since ignition, doors, gear, arm and payload. The host knows
// nothing of a module's inside: it saves the vessel into a scratch block and
// reads what the lines say. A block without a configuration is another
// class's and reads as nothing, so that no word of the stack's applies to it.
#pragma once

#include "kelvane/stack/Arm.h"

#include <limits>
#include <string>
#include <string_view>
#include <vector>

namespace kelvane::stack {

/// The text of the lines the host reads, as one look found them: the value
/// of the last line with each key, empty where the block has none.
struct StackLines {
    std::string config, ignition, doors, gear, grappled, released;
    std::string joints[JOINTS];

    /// Only these keys are kept; a value's storage is reused from look to look.
    void Read(const std::vector<std::string>& lines);
    /// The same but for the time since ignition, which moves on at every look while the boosters burn.
    bool SameAs(const StackLines& o) const;
    /// The block gave a configuration: it is the stack's.
    bool IsStack() const { return !config.empty(); }

private:
    std::string* Slot(std::string_view key);
};

/// A door or the gear, "<status> <position>".
struct Mechanism {
    int status = -1;  ///< 0 closed (up), 1 open (down), 2 closing, 3 opening; -1: none readable
    double position = std::numeric_limits<double>::quiet_NaN();  ///< 0 closed to 1 open; NaN: none readable
};

/// Closing or opening: the mechanism has an animation registered.
constexpr bool InMotion(int status) { return status == 2 || status == 3; }

struct StackState {
    bool present = false;  ///< the block is the stack's: it gives a configuration
    int config = -1;       ///< -1: not a whole number
    double sinceIgnition = std::numeric_limits<double>::quiet_NaN();  ///< s; NaN: no readable line
    Mechanism doors, gear;
    double joints[JOINTS];   ///< rad; NaN: no readable line
    int grappled = -1, released = -1;  ///< 1 for the text "1", else 0; -1: no line

    StackState();
    /// In a configuration whose boosters burn, with the time since ignition given.
    bool BoostersBurning() const;
    /// The animations the doors and gear have registered: the gear's only with the shuttle alone.
    int MechanismAnimations() const;
};

/// The payload as a person means it: held by the arm while grappled and not
/// yet released. The module keeps its grapple flag set after a release, so
/// the flag alone would read as the arm still holding a payload flying free.
constexpr bool HeldByArm(bool grappled, bool released) { return grappled && !released; }

StackState ReadStack(const StackLines& lines);
/// The same from a vessel's saved module lines.
StackState ReadStackLines(const std::vector<std::string>& lines);

}  // namespace kelvane::stack
