#pragma once
// The stream the timeline (and the warnings) go through on their way out:
// each line leaves whole and at once, so that a run stopped by a signal has
// lost nothing it printed, and the progress bar steps aside for it (cleared
// before the line, drawn again after).
#include "kelvane/outputs/Outputs.h"

#include <ostream>
#include <streambuf>
#include <string>

namespace kelvane {

class LineOut : public std::streambuf {
public:
    LineOut(std::ostream& to, ProgressBar* bar) : to_(to), bar_(bar) {}
    ~LineOut() override { Flush(); }
    void SetBar(ProgressBar* bar) { bar_ = bar; }
    /// The errno of the first line that did not leave (standard output on a
    /// full disk, a closed pipe whose signal is ignored); 0 while all did.
    int WriteError() const { return writeError_; }

protected:
    int_type overflow(int_type c) override;
    std::streamsize xsputn(const char* s, std::streamsize n) override;
    int sync() override;

private:
    void Flush();
    std::ostream& to_;
    ProgressBar* bar_;
    std::string line_;
    int writeError_ = 0;
};

}  // namespace kelvane
