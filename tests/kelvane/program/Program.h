// The kelvane program as a user runs it: in a folder of its own, its stdout
// and stderr caught (or on a pseudo-terminal), and the folder's whole content
// compared before and after.
#pragma once

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

struct Finished {
    int status = -1;  ///< exit status, or 128 + signal
    bool signalled = false;
    std::string out, err;
    /// Lines of stderr.
    std::vector<std::string> ErrLines() const;
};

/// Runs kelvane with `args` in `cwd`; `whileRunning`, when given, gets the child's pid once it started;
/// `stdoutTo`, when given, is opened as its stdout in place of a file caught.
Finished RunKelvane(const std::vector<std::string>& args, const std::filesystem::path& cwd,
                    const std::function<void(pid_t)>& whileRunning = {}, const char* stdoutTo = nullptr);

/// The same with another copy of the program.
Finished RunKelvaneAt(const char* program, const std::vector<std::string>& args, const std::filesystem::path& cwd,
                      const std::function<void(pid_t)>& whileRunning = {}, const char* stdoutTo = nullptr);

/// Runs kelvane with stdout and stderr on one pseudo-terminal of `columns`; returns every byte it showed.
std::string RunOnTerminal(const std::vector<std::string>& args, const std::filesystem::path& cwd, int columns);

/// Every entry under a folder: its kind, and a regular file's bytes or a link's target.
using Snapshot = std::map<std::string, std::string>;
Snapshot Take(const std::filesystem::path& dir);
/// The names whose entry was added, removed or changed.
std::vector<std::string> Changed(const Snapshot& before, const Snapshot& after);

/// Writes a file, making its folders.
std::string WriteFile(const std::filesystem::path& path, const std::string& text);
/// Splits on blanks.
std::vector<std::string> Words(const std::string& text);

class ProgramDir : public ::testing::Test {
protected:
    ProgramDir();
    ~ProgramDir() override;
    std::string Write(const std::string& name, const std::string& text) const;
    std::filesystem::path dir;
};
