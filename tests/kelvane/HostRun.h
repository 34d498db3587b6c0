// Runs of the headless host for one test: a scratch folder for the files a
// run reads and writes, the plug-ins of this build, and the timeline read
// back line by line.
#pragma once

#include "kelvane/run/Mission.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

struct RunResult {
    bool ok = false;
    std::string error;
    std::string timeline;
    std::vector<std::string> lines;
    /// Time of the first timeline line of that vessel holding the text
    /// (being the text, with `whole`).
    std::optional<double> TimeOf(const std::string& vessel, const std::string& text, bool whole = false) const;
    /// The whole first such line, empty when there is none.
    std::string LineOf(const std::string& vessel, const std::string& text, bool whole = false) const;
};

class HostRun : public ::testing::Test {
protected:
    HostRun();
    ~HostRun() override;

    std::string PathOf(const std::string& name) const { return (dir / name).string(); }
    std::string Write(const std::string& name, const std::string& text) const;
    static std::string Read(const std::string& path);
    static std::string Sample(const std::string& name) { return std::string(CORVANTA_SCENARIOS_DIR) + "/" + name; }
    std::vector<std::string> Entries() const;

    /// Options with this build's plug-ins only.
    kelvane::RunOptions Options(const std::string& scenario, const std::string& events = {}) const;
    RunResult Run(const kelvane::RunOptions& options) const;

    std::filesystem::path dir;
};
