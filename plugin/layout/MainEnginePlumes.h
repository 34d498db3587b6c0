// The main-engine plumes: three large ones while the stack flies on the
// launch engines, two small ones higher on the tail for the shuttle alone.
#pragma once

#include "host/KelvaneApi.h"

#include <cstddef>
#include <iterator>

namespace corvanta {

struct EnginePlume {
    VECTOR3 pos;  ///< m, relative to the shuttle mesh origin
    VECTOR3 dir;  ///< literal components, not normalised
};

struct PlumeSet {
    double lscale, wscale;
    const EnginePlume* plumes;
    std::size_t count;
};

inline constexpr EnginePlume LAUNCH_PLUMES[] = {
    {{-1.6, -0.2, -16}, {-0.087, 0, -0.996}},
    {{1.6, -0.2, -16}, {0.087, 0, -0.996}},
    {{0, 2.7, -16}, {0, 0.17, -0.985}},
};

inline constexpr EnginePlume SHUTTLE_ALONE_PLUMES[] = {
    {{-2.05, 3.45, -14.2}, {-0.05, 0.099, -0.994}},
    {{2.05, 3.45, -14.2}, {0.05, 0.099, -0.994}},
};

static_assert(std::size(LAUNCH_PLUMES) == 3);
static_assert(std::size(SHUTTLE_ALONE_PLUMES) == 2);

inline constexpr PlumeSet LAUNCH_PLUME_SET{8, 1, LAUNCH_PLUMES, std::size(LAUNCH_PLUMES)};
inline constexpr PlumeSet SHUTTLE_ALONE_PLUME_SET{4, 0.5, SHUTTLE_ALONE_PLUMES, std::size(SHUTTLE_ALONE_PLUMES)};

}  // namespace corvanta
