// A made-up launch with the shape of the real one: the stack climbs, the
// boosters fall back after 127 s, the tank after it runs dry, then the payload
// and the crew member leave the shuttle in orbit.
#pragma once

#include "kelvane/outputs/Outputs.h"

#include <vector>

struct SyntheticLaunch {
    std::vector<kelvane::TelemetrySample> samples;
    std::vector<kelvane::StagingMark> marks;
};

SyntheticLaunch MakeSyntheticLaunch();
