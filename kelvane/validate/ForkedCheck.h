// Runs one check in a child process: a crash, a sanitizer report, a leak or
// a hang becomes that check's failure, and the next check still runs.
#pragma once

#include "kelvane/validate/Check.h"

#include <functional>
#include <string>
#include <vector>

namespace kelvane::validate {

struct ForkedResult {
    Outcome outcome;
    /// What the child wrote to stderr, kept for a failure.
    std::string childErrors;
    /// The files the check wrote (expected and actual lines, blocks), in order.
    std::vector<std::string> files;
};

/// Runs `body` in a child with its stderr captured and `timeout` seconds to
/// finish. The child reports through Context::At where it is, so that a crash
/// names the seed and the call it died in.
ForkedResult RunForked(const std::function<Outcome()>& body, double timeout, std::uint64_t seed);

/// Where the running child reports; set by RunForked in the child only.
void ReportProgress(std::uint64_t seed, const char* what);
/// Tells the parent of a file the running check wrote.
void ReportFile(const std::string& path);

}  // namespace kelvane::validate
