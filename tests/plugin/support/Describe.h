// Readable text of recorded calls and host values, for test failures.
#pragma once

#include "standin/CallRecord.h"

#include <ostream>
#include <string>

namespace standin {
std::string Describe(const Value& v);
std::string Describe(const Call& c);
void PrintTo(const Call& c, std::ostream* os);
}  // namespace standin

void PrintTo(const VECTOR3& v, std::ostream* os);
bool operator==(const VECTOR3& a, const VECTOR3& b);
bool operator==(const VESSELSTATUS& a, const VESSELSTATUS& b);
bool operator==(const MESHGROUP_TRANSFORM& a, const MESHGROUP_TRANSFORM& b);
