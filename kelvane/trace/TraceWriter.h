// The --trace file: every call a module makes, streamed as it happens into a
// temporary file beside the target, which takes the target's name only when
// the run ends well. It grows to its limit (TraceLimit.h) and no further.
#pragma once

#include "kelvane/outputs/AtomicOutput.h"
#include "kelvane/trace/TraceLimit.h"
#include "standin/CallRecord.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace kelvane {

class TraceWriter {
public:
    bool Open(const std::string& path, std::string& error);
    /// Streams into a file reserved by the caller, who also gives it its name:
    /// Commit then only closes it.
    void Into(AtomicOutput& file) { out_ = &file; }
    /// At most `bytes` go to the file; the lines that would pass them are
    /// dropped, and `full` is told why once (the run is to stop).
    void Limit(std::uint64_t bytes, std::function<void(const std::string& why)> full);
    void Write(const standin::Call& call);
    /// False, with why, for a trace that reached its limit too.
    bool Commit(std::string& error);
    long long Lines() const { return lines_; }

private:
    AtomicOutput own_;
    AtomicOutput* out_ = &own_;
    void Flush(bool atEnd, std::optional<double> t);  ///< t: the last call's time

    std::string pending_;   ///< room for the lines not yet written; reused, so a call allocates nothing
    std::size_t used_ = 0;  ///< how much of it they fill
    long long lines_ = 0;
    std::uint64_t written_ = 0;  ///< bytes gone to the file
    std::uint64_t limit_ = DEFAULT_TRACE_LIMIT;
    std::function<void(const std::string&)> full_;
    std::string fullWhy_;  ///< set once the limit was reached
};

}  // namespace kelvane
