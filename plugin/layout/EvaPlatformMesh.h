// The EVA platform mesh: where the visual builder adds it, and the frame the
// arm turns it in.
#pragma once

#include "host/KelvaneApi.h"

namespace corvanta {

/// Mounted on the arm, so it keeps its place in the vessel frame whatever
/// the shuttle mesh offset.
inline constexpr VECTOR3 EVA_PLATFORM_POS = {-2.59805, 1.69209, -5.15524};

}  // namespace corvanta
