#include "kelvane/trace/TraceWriter.h"

#include "kelvane/trace/TraceJson.h"

namespace kelvane {

bool TraceWriter::Open(const std::string& path, std::string& error) { return own_.Open(path, error); }

// Lines gather in one buffer that goes to the file whenever it holds this much.
constexpr std::size_t FLUSH_AT = 1 << 16;

void TraceWriter::Write(const standin::Call& call) {
    if (pending_.size() < 2 * FLUSH_AT) pending_.resize(2 * FLUSH_AT);
    WriteCallLine(pending_, used_, call);
    ++lines_;
    if (used_ >= FLUSH_AT) Flush();
}

void TraceWriter::Flush() {
    out_->Write(std::string_view(pending_.data(), used_));
    used_ = 0;
}

bool TraceWriter::Commit(std::string& error) {
    Flush();
    return out_ == &own_ ? own_.Commit(error) : out_->Close(error);
}

}  // namespace kelvane
