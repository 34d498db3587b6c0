// What every spawned vessel takes from the shuttle: a name built from the
// shuttle's, and a velocity from the shuttle's plus a push in its frame.
#pragma once

#include "base/ModuleConstants.h"
#include "base/Vec.h"

#include <cstddef>
#include <cstring>

namespace corvanta {

/// Writes shuttleName + suffix into name. A shuttle name too long for the
/// buffer is cut so that the whole suffix always fits: "-SRB1" and "-SRB2"
/// stay distinct and every name still ends in its suffix.
template <std::size_t N>
void ComposeSpawnName(char (&name)[NAME_SIZE], const char* shuttleName, const char (&suffix)[N]) {
    static_assert(N < NAME_SIZE, "the suffix leaves room for a name");
    constexpr std::size_t room = NAME_SIZE - N;  // N counts the suffix's terminator
    std::size_t keep = 0;
    while (keep < room && shuttleName[keep] != '\0') ++keep;
    std::memcpy(name, shuttleName, keep);
    std::memcpy(name + keep, suffix, N);
}

/// velocity (the shuttle's, copied before any change) plus a push given in
/// the shuttle's frame, turned into the global frame.
inline VECTOR3 PushedVelocity(const VESSEL& shuttle, const VECTOR3& velocity, const VECTOR3& localPush) {
    VECTOR3 push;
    shuttle.GlobalRot(localPush, push);
    return Add(velocity, push);
}

}  // namespace corvanta
