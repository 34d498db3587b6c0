#include "kelvane/trace/TraceWriter.h"

#include "kelvane/trace/TraceJson.h"

#include <cstdio>

namespace kelvane {

bool TraceWriter::Open(const std::string& path, std::string& error) { return own_.Open(path, error); }

void TraceWriter::Limit(std::uint64_t bytes, std::function<void(const std::string& why)> full) {
    limit_ = bytes;
    full_ = std::move(full);
}

namespace {

std::string TimeText(double t) {
    char text[40];
    std::snprintf(text, sizeof text, "%.3f s", t);
    return text;
}

}  // namespace

// Lines gather in one buffer that goes to the file whenever it holds this much.
constexpr std::size_t FLUSH_AT = 1 << 16;

void TraceWriter::Write(const standin::Call& call) {
    if (pending_.size() < 2 * FLUSH_AT) pending_.resize(2 * FLUSH_AT);
    WriteCallLine(pending_, used_, call);
    ++lines_;
    if (used_ >= FLUSH_AT) Flush(false, call.t);
}

void TraceWriter::Flush(bool atEnd, std::optional<double> t) {
    // The limit is looked at a buffer at a time: the file holds whole lines up to it.
    if (fullWhy_.empty() && used_ > limit_ - written_) {
        fullWhy_ = "the trace (--trace " + out_->Path() + ") reached its limit of " + SizeText(limit_) +
                   (atEnd ? std::string(" at the end of the run")
                    : t   ? " at " + TimeText(*t)
                          : std::string(" while loading")) +
                   "; --trace-limit raises it; no output is written";
        if (full_) full_(fullWhy_);
    }
    if (fullWhy_.empty()) {
        out_->Write(std::string_view(pending_.data(), used_));
        written_ += used_;
    }
    used_ = 0;
}

bool TraceWriter::Commit(std::string& error) {
    Flush(true, std::nullopt);
    if (!fullWhy_.empty()) {
        error = fullWhy_;
        return false;
    }
    return out_ == &own_ ? own_.Commit(error) : out_->Close(error);
}

}  // namespace kelvane
