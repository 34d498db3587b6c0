// What a plug-in vessel's own scenario lines say happened. The host knows
// nothing of a module's inside: it saves the vessel into a scratch block now
// and then (whenever something a host can see changed, and every simulated
// second) and compares the lines with the last ones: CONFIGURATION, the
// doors (CARGODOOR), the gear (GEAR), SAT_GRAPPLED and SAT_JETTISONED. The
// ignition is stamped with the time the block gives for it
// (SRB_IGNITION_TIME, the time elapsed since). An arm motion is an animation
// registration that neither the doors nor the gear account for; its end names
// the joints (ARM_*) that moved. A block without ARM_* lines is another
// class's, whose animations merely start and end.
#pragma once

#include "kelvane/timeline/Timeline.h"

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kelvane {

/// "KEY value" lines of a vessel's block.
struct StateLines {
    std::vector<std::pair<std::string, std::string>> items;

    void Read(const std::vector<std::string>& lines);
    /// The value of the last line with that key, empty when there is none.
    const std::string& Get(std::string_view key) const;
};

/// The lines a watch reads, as one look found them: the value of the last
/// line with each key, empty where the block has none.
struct WatchedLines {
    std::string config, ignition, door, gear, grappled, released;
    std::string joints[MechanismSample::JOINTS];  ///< ARM_SH_P, ARM_SH_Y, ARM_EL_P, ARM_WR_P, ARM_WR_Y, ARM_WR_R

    /// Only these keys are kept; a value's storage is reused from look to look.
    void Read(const std::vector<std::string>& lines);
    /// The same but for the time since ignition, which only a change of configuration reads.
    bool SameAs(const WatchedLines& o) const;

private:
    std::string* Slot(std::string_view key);
};

class ModuleWatch {
public:
    void Baseline(const std::vector<std::string>& lines, int animations);
    void Compare(const std::vector<std::string>& lines, int animations, double t, const std::string& vessel,
                 Timeline& timeline);
    /// CONFIGURATION as last seen; -1 without one.
    int Config() const { return config_; }
    /// The doors, gear, arm joints and payload as the last look saw them.
    MechanismSample Mechanisms() const;

private:
    WatchedLines last_;
    WatchedLines now_;  ///< the look being compared; the last one's storage after it
    WatchedLines armStart_;
    int animations_ = 0;
    bool armMoving_ = false;
    int config_ = -1;
};

}  // namespace kelvane
