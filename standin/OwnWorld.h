// The world as the library's own host calls reach it: an object the library
// does not export, so that a call takes its address relative to the code
// rather than loading it from the import table first.
#pragma once

#include "standin/World.h"

namespace standin::detail {

extern World theWorld __attribute__((visibility("hidden")));

inline World& W() { return theWorld; }

}  // namespace standin::detail
