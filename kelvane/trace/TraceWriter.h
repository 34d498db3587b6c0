// The --trace file: every call a module makes, streamed as it happens into a
// temporary file beside the target, which takes the target's name only when
// the run ends well.
#pragma once

#include "kelvane/outputs/AtomicOutput.h"
#include "standin/CallRecord.h"

#include <string>

namespace kelvane {

class TraceWriter {
public:
    bool Open(const std::string& path, std::string& error);
    /// Streams into a file reserved by the caller, who also gives it its name:
    /// Commit then only closes it.
    void Into(AtomicOutput& file) { out_ = &file; }
    void Write(const standin::Call& call);
    bool Commit(std::string& error);
    long long Lines() const { return lines_; }

private:
    AtomicOutput own_;
    AtomicOutput* out_ = &own_;
    void Flush();

    std::string pending_;   ///< room for the lines not yet written; reused, so a call allocates nothing
    std::size_t used_ = 0;  ///< how much of it they fill
    long long lines_ = 0;
};

}  // namespace kelvane
