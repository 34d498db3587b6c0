// Text as a message shows it: what a file or a module handed over may hold
// control bytes, characters that reorder the text around them, bytes that are
// no UTF-8, or run to megabytes, and a message stays one readable line that
// says what it holds.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace standin {

/// Control bytes and bytes that are no UTF-8 as \xNN, C1 controls,
/// bidirectional controls (U+202E...) and line separators as \u{NNNN}, and
/// cut to `limit` bytes with "..." after.
std::string Echo(std::string_view text, std::size_t limit = 60);

/// A whole message as one readable line, escaped as Echo does, every run
/// of more than 200 non-blank bytes (a path or an argument of a megabyte)
/// cut in its middle, so that its start and its end (a file name's
/// ":line:") still show, and a message still over 1000 bytes cut in its
/// middle too.
std::string EchoMessage(std::string_view text);

}  // namespace standin
