// What kelvane validate writes: the JSON report and the files of a mismatch's
// lines, under the failures folder. Both are checked before the first check
// by the rules of kelvane run's outputs (RunOutputs.h): neither is the plug-in
// under test, standard output, a device or FIFO, or the other; the report
// is a regular file or a new one, the failures a folder or a new one, each
// where it can be written. The report's missing folders are made and its
// temporary file reserved at once; it takes its name whole at the end. A
// validator that fails or is stopped leaves no temporary file, none of the
// folders it made, and no failures folder of its own with nothing in it.
#pragma once

#include "kelvane/outputs/Cleanup.h"
#include "kelvane/outputs/RunOutputs.h"

#include <string>

namespace kelvane::validate {

class ValidateOutputs {
public:
    ValidateOutputs() = default;
    ~ValidateOutputs();  // the run's own failures folder goes when nothing was written into it
    ValidateOutputs(const ValidateOutputs&) = delete;
    ValidateOutputs& operator=(const ValidateOutputs&) = delete;

    /// Checks both paths and reserves the report; without a failures folder
    /// given, makes one of the run's own. False with one line naming the option and the problem.
    bool Prepare(const std::string& reportPath, const std::string& failureDir, const std::string& plugin,
                 std::string& error);
    /// Where the checks write a mismatch's lines.
    const std::string& FailureDir() const { return failureDir_; }
    /// Gives the report (when one was asked for) its name with `text` in it.
    bool Finish(const std::string& text, std::string& error);

private:
    RunOutputs report_;
    std::string reportPath_;
    std::string failureDir_;
    cleanup::Entry* ownFailureDir_ = nullptr;  ///< on the cleanup list while the folder is the run's own
};

}  // namespace kelvane::validate
