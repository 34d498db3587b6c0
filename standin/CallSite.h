// Where the host is in a module's code: the callback it called and has not
// seen return, the vessel, the plug-in and the simulation time. The driver
// notes it before each call and takes it back after, so that a process that
// outlives this one (the host's parent, in memory both share) can say where
// a module crashed, exited or hung. The call that follows each note is opaque
// to the compiler, so the note is in memory before the module runs.
//
// A call notes pointers only, a few stores, as a copy of a name at every
// call that changes the vessel cost a fleet's steps; the names they stand for
// are written once, when a driver is made and when it creates a vessel, into
// tables kept beside the note.
#pragma once

#include "host/ModuleCallbacks.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace standin {

/// A callback as an index into KVC_CALLBACK_NAMES plus one; 0: none runs.
enum class Callback : int {
    None,
    Init,
    Exit,
    SetClassCaps,
    LoadState,
    SaveState,
    Timestep,
    Animate,
    VisualCreated,
    VisualDestroyed,
    ConsumeKey,
};

/// "kvcTimestep"; "" for None.
const char* CallbackName(Callback c);

struct CallSite {
    struct Call {
        Callback callback = Callback::None;
        double simt = 0;              ///< the world's clock at the call (s)
        const void* vessel = nullptr;  ///< its handle, or the module's instance of it
        const void* module = nullptr;  ///< the driver
    };
    /// What a pointer of a call stands for; the newest entry for a pointer holds.
    struct Name {
        const void* who = nullptr;
        char text[64] = {};  ///< a longer name is cut
    };
    static constexpr std::size_t VESSEL_NAMES = 1024;  ///< two a vessel; the oldest go first
    static constexpr std::size_t MODULE_FILES = 64;

    Call now;
    Name vessels[VESSEL_NAMES];
    Name modules[MODULE_FILES];  ///< the plug-ins' file names, without their folders
    std::size_t vesselCount = 0, moduleCount = 0;

    void NameVessel(const void* who, std::string_view name);
    void NameModule(const void* who, std::string_view file);
    /// The names of `now`; empty when none was written (or it went for newer ones).
    std::string VesselName() const;
    std::string ModuleFile() const;
};

/// The record the drivers note into (the process's own until it is changed).
CallSite& CurrentCallSite();
/// Drivers made from now on note into `site` (null: the process's own again).
void NoteCallsIn(CallSite* site);

}  // namespace standin
