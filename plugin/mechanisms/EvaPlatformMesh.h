// The EVA platform mesh: where the visual builder adds it, and the groups the
// arm turns in its frame.
#pragma once

#include "host/KelvaneApi.h"

namespace corvanta {

/// Mounted on the arm, so it keeps its place in the vessel frame whatever
/// the shuttle mesh offset.
inline constexpr VECTOR3 EVA_PLATFORM_POS = {-2.59805, 1.69209, -5.15524};

/// How many groups the EVA platform mesh has; all of them ride on the arm's tip.
inline constexpr int EVA_PLATFORM_GROUPS = 36;

}  // namespace corvanta
