#pragma once
// Numbers as text the same on every machine and in every locale: the shortest
// digits that read back to the same double.
#include <string>

namespace kelvane {

void AppendNumber(std::string& out, double value);

}  // namespace kelvane
