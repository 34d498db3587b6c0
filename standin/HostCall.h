// What every host call of the stand-in does besides its work: it counts,
// and one record of the call goes into the world's call record, with its
// result and arguments.
#pragma once

#include "standin/World.h"

// The values are made only when someone records: a call nobody records stays
// a count, a load and a test.
#define RECORD(op, h, ret, ...)                                                              \
    do {                                                                                     \
        auto& rec_ = standin::World::Get().recorder;                                         \
        rec_.Count();                                                                        \
        if (rec_.Active()) rec_.Add(op, h, ret __VA_OPT__(, ) __VA_ARGS__);                  \
    } while (0)
