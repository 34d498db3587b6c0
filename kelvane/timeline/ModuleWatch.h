// What a plug-in vessel's own scenario lines say happened. The host knows
// nothing of a module's inside: it saves the vessel into a scratch block now
// and then (whenever something a host can see changed, and every simulated
// second) and compares the stack's lines (kelvane/stack) with the last ones:
// the configuration, doors, gear and payload. The ignition is stamped with
// the time the block gives for it (the time elapsed since). An arm motion is
// an animation registration that neither the doors nor the gear account for;
// its end names the joints that moved. Another class's block has none of the
// stack's lines: its animations merely start and end.
#pragma once

#include "kelvane/stack/StackState.h"
#include "kelvane/timeline/Timeline.h"

#include <string>
#include <vector>

namespace kelvane {

class ModuleWatch {
public:
    void Baseline(const std::vector<std::string>& lines, int animations);
    void Compare(const std::vector<std::string>& lines, int animations, double t, const std::string& vessel,
                 Timeline& timeline);
    /// The configuration as last seen; -1 without one.
    int Config() const { return state_.config; }
    /// The doors, gear, arm joints and payload as the last look saw them.
    MechanismSample Mechanisms() const;

private:
    stack::StackLines last_;
    stack::StackLines now_;  ///< the look being compared; the last one's storage after it
    stack::StackLines armStart_;
    stack::StackState state_;  ///< what the last look's lines say
    int animations_ = 0;
    bool armMoving_ = false;
};

}  // namespace kelvane
