// What the fuzz drivers share: a fresh world holding one shuttle made through
// kvcInit, input bytes cut into scenario lines, and the module's own lines
// of a save told apart from the host's.
#pragma once

#include "host/ModuleCallbacks.h"
#include "module/ShuttleVessel.h"
#include "standin/Driver.h"
#include "standin/LinkedModule.h"
#include "standin/World.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace fuzz {

/// A shuttle in a world emptied for it; the record stays off, as it costs
/// time and nothing reads it. When the shuttle goes, kvcExit runs and the
/// world is emptied again: memory still held at the end of a run makes
/// libFuzzer suspect a leak and run the input once more to look for it.
class FreshShuttle {
public:
    FreshShuttle() : world(standin::World::Get()), driver(world, standin::LinkedCallbacks(), "Corvanta") {
        world.Reset();
        handle = world.AddVessel("Kite", "Corvanta");
        world.focus = handle;
        vessel = driver.Create(handle);
        if (!vessel) std::abort();
    }
    ~FreshShuttle() {
        driver.Exit(vessel, world.FindVisual(handle->visual));
        world.Reset();
    }
    FreshShuttle(const FreshShuttle&) = delete;
    FreshShuttle& operator=(const FreshShuttle&) = delete;

    corvanta::ShuttleVessel& Shuttle() const { return *static_cast<corvanta::ShuttleVessel*>(vessel); }
    KvObject& Host() const { return *handle; }

    /// kvcLoadState over these lines, as the host reads a vessel's block.
    void Load(const std::vector<std::string>& lines) {
        KvScenario scn(lines);
        driver.Load(vessel, handle, scn);
    }

    /// Every line kvcSaveState writes, the host's first.
    std::vector<std::string> Save() {
        KvScenario scn;
        driver.Save(vessel, scn);
        return scn.out;
    }

    standin::World& world;
    standin::Driver driver;
    VESSELHANDLE handle = nullptr;
    VESSEL* vessel = nullptr;
};

/// The input cut at each newline; a last line without one counts too.
inline std::vector<std::string> SplitLines(const std::uint8_t* data, std::size_t size) {
    std::vector<std::string> lines;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        lines.emplace_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

/// The stand-in host writes these keys for itself before the module's lines.
inline bool IsHostLine(const std::string& line) {
    const std::string_view key = std::string_view(line).substr(0, line.find(' '));
    for (std::string_view k : {"STATUS", "POS", "VEL", "ORIENT", "ANGVEL", "PROPELLANT", "THROTTLE"})
        if (key == k) return true;
    return false;
}

inline std::vector<std::string> ModuleLines(const std::vector<std::string>& saved) {
    std::vector<std::string> mine;
    for (const auto& line : saved)
        if (!IsHostLine(line)) mine.push_back(line);
    return mine;
}

inline void PrintLines(const char* title, const std::vector<std::string>& lines) {
    std::fprintf(stderr, "%s:\n", title);
    for (const auto& l : lines) std::fprintf(stderr, "  %s\n", l.c_str());
}

}  // namespace fuzz
