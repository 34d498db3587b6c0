// One call of the record as a line of JSON:
// {"t": step time or null while loading, "vessel": name or null, "op": ...,
//  "args": [...], "ret": ...}. A VECTOR3 is [x, y, z], a VESSELSTATUS an
// object of its named fields, a MESHGROUP_TRANSFORM likewise, a vessel handle
// the vessel's name, a visual its number; doubles in the shortest text that
// reads back bit for bit (non-finite ones as the strings "NaN", "Infinity",
// "-Infinity"). Pointers print as what they are, never as addresses, so that
// runs compare byte for byte.
#pragma once

#include "standin/CallRecord.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace kelvane {

/// Appends the call's line, without its end.
void AppendCallJson(std::string& out, const standin::Call& call);
/// The call's line with its end, written at `used` in a buffer whose size is
/// its room (grown when the line needs more); `used` moves past it.
void WriteCallLine(std::string& buffer, std::size_t& used, const standin::Call& call);
void AppendJsonString(std::string& out, std::string_view text);
void AppendJsonDouble(std::string& out, double v);

}  // namespace kelvane
