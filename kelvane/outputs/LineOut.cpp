/*
 * Gathers characters into a line and passes it on at each newline or sync, clearing the bar before
 * and redrawing it after.
 */
#include "kelvane/outputs/LineOut.h"

#include <cerrno>

namespace kelvane {

LineOut::int_type LineOut::overflow(int_type c) {
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    line_ += traits_type::to_char_type(c);
    if (line_.back() == '\n') Flush();
    return c;
}

std::streamsize LineOut::xsputn(const char* s, std::streamsize n) {
    for (std::streamsize i = 0; i < n; ++i) overflow(traits_type::to_int_type(s[i]));
    return n;
}

int LineOut::sync() {
    Flush();
    return 0;
}

void LineOut::Flush() {
    if (line_.empty()) return;
    if (bar_) bar_->Clear();
    // Zeroed so that an older error is not recorded for this line; EIO covers a stream that fails
    // without setting errno.
    errno = 0;
    to_ << line_;
    to_.flush();
    if (!to_ && writeError_ == 0) writeError_ = errno != 0 ? errno : EIO;
    line_.clear();
    if (bar_) bar_->Redraw();
}

}  // namespace kelvane
