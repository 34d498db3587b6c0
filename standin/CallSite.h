// Where the host is in a module's code: the callback it called and has not
// seen return, the vessel, the plug-in and the simulation time. The driver
// notes it before each call and takes it back after, so that a process that
// outlives this one (the host's parent, in memory both share) can say where
// a module crashed, exited or hung. The call that follows each note is opaque
// to the compiler, so the note is in memory before the module runs.
#pragma once

#include "host/ModuleCallbacks.h"

#include <cstddef>

struct KvObject;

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
    static constexpr std::size_t NAME_SIZE = 128;   ///< a vessel's name beyond it is cut
    static constexpr std::size_t FILE_SIZE = 256;   ///< a file name (no folder) fits
    Callback callback = Callback::None;
    double simt = 0;                  ///< the world's clock at the call (s)
    const KvObject* vessel = nullptr;  ///< whose name `vesselName` holds
    const void* module = nullptr;      ///< the driver whose file `moduleFile` names
    char vesselName[NAME_SIZE] = {};
    char moduleFile[FILE_SIZE] = {};   ///< the plug-in's file name, without its folder
};

/// The record the drivers note into (the process's own until it is changed).
CallSite& CurrentCallSite();
/// Drivers made from now on note into `site` (null: the process's own again).
void NoteCallsIn(CallSite* site);

}  // namespace standin
