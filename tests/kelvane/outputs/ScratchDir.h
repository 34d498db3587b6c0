// A fresh directory for one test's files, removed with all it holds afterwards.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

class ScratchDir : public ::testing::Test {
protected:
    ScratchDir();
    ~ScratchDir() override;

    std::string PathOf(const std::string& name) const { return (dir / name).string(); }
    /// Names of the entries of the directory, sorted.
    std::vector<std::string> Entries() const;
    static std::string ReadFile(const std::string& path);

    std::filesystem::path dir;
};
