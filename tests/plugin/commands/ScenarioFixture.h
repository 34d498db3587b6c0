// Loading and saving a shuttle's scenario block through the callbacks, as the
// host does, with the host's own lines told apart from the module's.
#pragma once

#include "support/StandinFixture.h"

#include <string>
#include <vector>

class ScenarioFixture : public StandinFixture {
protected:
    /// kvcLoadState over these lines; the host's status record and any
    /// complaint the host had about its own lines are kept.
    void Load(corvanta::ShuttleVessel& s, const std::vector<std::string>& lines) {
        KvScenario scn(lines);
        world.loading = &scn;
        status = {};
        kvcLoadState(&s, scn.Handle(), &status);
        world.loading = nullptr;
        hostError = scn.error;
    }

    /// Every line kvcSaveState writes, the host's first.
    std::vector<std::string> SaveAll(corvanta::ShuttleVessel& s) {
        KvScenario scn;
        kvcSaveState(&s, scn.Handle());
        return scn.out;
    }

    /// The module's lines of a save.
    std::vector<std::string> Save(corvanta::ShuttleVessel& s) {
        std::vector<std::string> mine;
        for (auto& line : SaveAll(s))
            if (!IsHostLine(line)) mine.push_back(line);
        return mine;
    }

    static bool IsHostLine(const std::string& line) {
        const std::string key = line.substr(0, line.find(' '));
        for (const char* k : {"STATUS", "POS", "VEL", "ORIENT", "ANGVEL", "PROPELLANT", "THROTTLE"})
            if (key == k) return true;
        return false;
    }

    int Registrations() const { return static_cast<int>(CallsOf("RegisterAnimation").size()); }

    VESSELSTATUS status{};
    std::string hostError;
};
