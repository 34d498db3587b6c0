// The user's ways into the stack: keyboard commands, and the scenario lines
// that save and restore it.
#pragma once

#include "host/KelvaneApi.h"
#include "mechanisms/Arm.h"
#include "mechanisms/Door.h"
#include "mechanisms/Gear.h"
#include "mechanisms/Payload.h"
#include "staging/Staging.h"

namespace corvanta {

struct KeyRow;

class Commands {
public:
    Commands(const VESSEL& vessel, Staging& staging, Door& door, Gear& gear, Arm& arm, Payload& payload);

    /// The key handler: 1 when the module consumed the keyboard input, else 0.
    int ConsumeKey(const char* keystate);
    /// Mounts or removes the EVA platform on the stowed arm of the shuttle alone.
    void ToggleEvaPlatform();
    void SaveState(SCNHANDLE scn) const;
    /// Reads the vessel's lines, then applies the loaded configuration and
    /// restarts a door or gear motion that was under way.
    void LoadState(SCNHANDLE scn, VESSELSTATUS* status);

private:
    /// The effect of an accepted press.
    void Run(const KeyRow& row);

    const VESSEL& vessel_;
    Staging& staging_;
    Door& door_;
    Gear& gear_;
    Arm& arm_;
    Payload& payload_;
};

}  // namespace corvanta
