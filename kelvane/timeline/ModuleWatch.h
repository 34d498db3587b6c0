// What a plug-in vessel's own scenario lines say happened. The host knows
// nothing of a module's inside: it saves the vessel into a scratch block now
// and then (whenever something a host can see changed, and every simulated
// second) and compares the stack's lines (kelvane/stack) with the last ones:
// the configuration, doors, gear and payload. The ignition is stamped with
// the time the block gives for it (the time elapsed since). An arm motion is
// an animation registration that neither the doors nor the gear account for;
// its end names the joints that moved. Another class's block has none of the
// stack's lines: its animations merely start and end. A held key is one line
// when it is let go and what it moved has come to rest: how long it was held
// and the joints that moved, or for another class the repeats it took; the
// motions it started are told there and not each by itself.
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

    /// `keys` (shown as `key`) held from t; `hold` tells it from other holds.
    void HoldStarts(int hold, const std::vector<int>& keys, const std::string& key, double t);
    /// A held offer of `keys` was taken: a repeat for each hold here among
    /// them not let go yet; false when there is none.
    bool RepeatTaken(const std::vector<int>& keys);
    /// The hold was let go at t; nothing when it is not this vessel's.
    void HoldEnds(int hold, double t, const std::string& vessel, Timeline& timeline);
    /// The run ends at t: every hold not told yet is told now, as far as the last look saw it.
    void RunEnds(double t, const std::string& vessel, Timeline& timeline);

private:
    struct Hold {
        int number;
        std::vector<int> keys;
        std::string key;
        double since;
        double letGo;  ///< NaN while held
        int repeats = 0;
        stack::StackLines from;  ///< the arm before it
    };
    /// The holds let go, once nothing they started moves; at the run's end, every one.
    void TellHolds(double t, bool runEnds, const std::string& vessel, Timeline& timeline);

    stack::StackLines last_;
    stack::StackLines now_;  ///< the look being compared; the last one's storage after it
    stack::StackLines armStart_;
    stack::StackState state_;  ///< what the last look's lines say
    int animations_ = 0;
    bool armMoving_ = false;
    std::vector<Hold> holds_;
};

}  // namespace kelvane
