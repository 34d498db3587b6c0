// The plotting library's svg driver writes every stroke, each dash of a
// dashed line and each tick, as a <polyline> of its own, its style repeated,
// and every character of a text as a character reference. Runs of strokes
// of one style become one <path> here, and text plain UTF-8 text: the same
// picture in a fraction of the bytes, its words found by a search.
#pragma once

#include <string>
#include <string_view>

namespace kelvane {

std::string CompactSvg(std::string_view svg);

}  // namespace kelvane
