#include "kelvane/trace/TraceWriter.h"

#include "kelvane/trace/TraceJson.h"

namespace kelvane {

bool TraceWriter::Open(const std::string& path, std::string& error) { return own_.Open(path, error); }

void TraceWriter::Write(const standin::Call& call) {
    line_.clear();
    AppendCallJson(line_, call);
    line_ += '\n';
    out_->Write(line_);
    ++lines_;
}

bool TraceWriter::Commit(std::string& error) { return out_ == &own_ ? own_.Commit(error) : out_->Close(error); }

}  // namespace kelvane
