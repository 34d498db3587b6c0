// Text as a message shows it: what a file or a module handed over may hold
// control bytes or run to megabytes, and a message stays one readable line.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace standin {

/// Control bytes as \xNN, and cut to `limit` bytes with "..." after.
std::string Echo(std::string_view text, std::size_t limit = 60);

}  // namespace standin
