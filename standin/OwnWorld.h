// The world as the library's own host calls reach it: an object the library
// does not export, so that a call takes its address relative to the code
// rather than loading it from the import table first.
#pragma once

#include "standin/World.h"

namespace standin::detail {

extern World theWorld __attribute__((visibility("hidden")));

inline World& W() { return theWorld; }

}  // namespace standin::detail

// One host call into the world's record, with its result and arguments. The
// values are made only when someone records, and handed on without a Value of
// the caller's: a call nobody records stays a load and a test.
#define RECORD(op, h, ret, ...)                                                              \
    do {                                                                                     \
        if (auto& rec_ = standin::detail::W().recorder; rec_.Active()) [[unlikely]]          \
            rec_.Add(op, h, ret __VA_OPT__(, ) __VA_ARGS__);                                 \
    } while (0)
