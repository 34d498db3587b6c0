// A made-up launch with the shape of the real one: the stack climbs, the
// boosters fall back after 127 s, the tank after it runs dry, then the payload
// and the crew member leave the shuttle in orbit.
#pragma once

#include "kelvane/outputs/Outputs.h"

#include <string>
#include <vector>

struct SyntheticLaunch {
    std::vector<kelvane::TelemetrySample> samples;
    std::vector<kelvane::StagingMark> marks;
};

SyntheticLaunch MakeSyntheticLaunch();

/// One synthetic launch per shuttle, each a plug-in vessel whose doors open
/// and whose shoulder pitches up, its bodies named after it and its marks
/// naming it.
SyntheticLaunch MakeSyntheticFleet(const std::vector<std::string>& shuttles);
