// The plotting library's svg driver writes every stroke, each dash of a
// dashed line and each tick, as a <polyline> of its own, its style repeated.
// Runs of strokes of one style become one <path> here: the same picture in a
// fraction of the bytes.
#pragma once

#include <string>
#include <string_view>

namespace kelvane {

std::string CompactSvg(std::string_view svg);

}  // namespace kelvane
