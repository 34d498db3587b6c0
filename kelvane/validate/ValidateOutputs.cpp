#include "kelvane/validate/ValidateOutputs.h"

#include "kelvane/outputs/AtomicOutput.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace kelvane::validate {

namespace {

// A folder of this run's own, readable by its user alone, so that runs of
// several users or at once never write into each other's files.
bool MakeRunFolder(std::string& dir, std::string& error) {
    std::error_code ec;
    std::filesystem::path base = std::filesystem::temp_directory_path(ec);
    if (ec) base = "/tmp";
    std::string pattern = (base / ("kelvane-validate-" + std::to_string(getuid()) + "-XXXXXX")).string();
    if (!mkdtemp(pattern.data())) {
        error = "cannot create a folder for the failures under " + base.string();
        return false;
    }
    dir = pattern;
    return true;
}

// The failures go into a folder that is there or can be made, and written.
bool FailureFolderUsable(const std::string& dir, std::string& error) {
    std::string problem;
    if (dir == "-") problem = "standard output carries the lines; name a folder";
    else if (FolderUsable(dir, problem)) return true;
    error = "cannot write into " + dir + " (--failures): " + problem;
    return false;
}

}  // namespace

ValidateOutputs::~ValidateOutputs() {
    if (!ownFailureDir_) return;
    ::rmdir(failureDir_.c_str());  // only when no check wrote into it
    cleanup::Release(ownFailureDir_);
}

bool ValidateOutputs::Prepare(const std::string& reportPath, const std::string& failureDir, const std::string& plugin,
                              std::string& error) {
    reportPath_ = reportPath;
    if (!failureDir.empty() && !FailureFolderUsable(failureDir, error)) return false;
    if (!reportPath.empty()) {
        if (!report_.Check({{"", "--report", reportPath, false, false, false}}, {{"the plug-in under test", plugin}},
                           error))
            return false;
        OutputTarget target;
        std::string ignored;
        if (!failureDir.empty() && ResolveOutput(reportPath, target, ignored) && target.key == PathKey(failureDir)) {
            error = FileError(reportPath, "it is the folder --failures names (" + failureDir + ")");
            return false;
        }
        if (!report_.Reserve(error)) return false;
    }
    failureDir_ = failureDir;
    if (!failureDir_.empty()) return true;
    if (!MakeRunFolder(failureDir_, error)) return false;
    ownFailureDir_ = cleanup::AddFolder(failureDir_);
    return true;
}

bool ValidateOutputs::Finish(const std::string& text, std::string& error) {
    if (reportPath_.empty()) return true;
    return report_.Find(reportPath_)->Replace(text, error) && report_.PublishAll(error);
}

}  // namespace kelvane::validate
