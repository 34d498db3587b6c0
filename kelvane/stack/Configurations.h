// The stack's four configurations, from the pad to the shuttle alone, and
// what the host reads from each.
#pragma once

#include <string_view>

namespace kelvane::stack {

struct Configuration {
    int number;                   ///< as its CONFIGURATION line gives it
    std::string_view name;        ///< as the timeline and the screen show it
    std::string_view milestone;   ///< the plot's label for the event that enters it; empty for the start
    bool boostersBurn;            ///< the time since ignition is saved in it
    bool alone;                   ///< the shuttle alone: its gear registers animations, its payload may go
};
inline constexpr Configuration CONFIGURATIONS[] = {
    {0, "on the pad", "", false, false},
    {1, "boosters burning", "ignition", true, false},
    {2, "shuttle with tank", "SRB separation", false, false},
    {3, "shuttle alone", "tank separation", false, true},
};

/// The configuration of that number; null for a number the stack has none of.
constexpr const Configuration* ConfigurationOf(int number) {
    for (const Configuration& c : CONFIGURATIONS)
        if (c.number == number) return &c;
    return nullptr;
}

}  // namespace kelvane::stack
