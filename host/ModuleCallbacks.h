// The plug-in boundary: the ten callbacks a vessel module exports, under
// plain undecorated names, and when the host calls each of them.
//
// The host calls them on its simulation thread, one at a time. It owns every
// vessel, visual and scenario handle; the module owns the instances that
// kvcInit returns until kvcExit takes them back.
#pragma once

#include "KelvaneApi.h"

#define KVC_EXPORT extern "C" __attribute__((visibility("default")))

/// [vessel creation] A new instance for the host's vessel; null when no memory.
KVC_EXPORT VESSEL* kvcInit(VESSELHANDLE hVessel, int flightModel);
/// [vessel removal] Destroys the instance; null is ignored.
KVC_EXPORT void kvcExit(VESSEL* vessel);
/// [class load] The class configuration; a module may read it or not.
KVC_EXPORT void kvcSetClassCaps(VESSEL* vessel, SCNHANDLE classConfig);
/// [scenario load, after kvcInit] Reads the vessel's block; status is the
/// host's record of the vessel, filled by VESSEL::ParseScenarioLine.
KVC_EXPORT void kvcLoadState(VESSEL* vessel, SCNHANDLE scn, VESSELSTATUS* status);
/// [scenario save] Writes the vessel's block.
KVC_EXPORT void kvcSaveState(VESSEL* vessel, SCNHANDLE scn);
/// [every simulation step] simt: simulation time of the step (s).
KVC_EXPORT void kvcTimestep(VESSEL* vessel, double simt);
/// [every frame while the vessel's animation count is above zero]
KVC_EXPORT void kvcAnimate(VESSEL* vessel, double simt);
/// [visual created] count: how many times the host references this visual.
KVC_EXPORT void kvcVisualCreated(VESSEL* vessel, VISUALHANDLE vis, int count);
/// [visual destroyed] The handle is no longer valid afterwards.
KVC_EXPORT void kvcVisualDestroyed(VESSEL* vessel, VISUALHANDLE vis, int count);
/// [keyboard input of the focus vessel] keystate: 256 bytes by scan code, a
/// key is down while bit 0x80 is set. Returns 1 when the input was consumed.
KVC_EXPORT int kvcConsumeKey(VESSEL* vessel, const char* keystate);

/// Names the host resolves in a plug-in, in the order above.
inline constexpr const char* KVC_CALLBACK_NAMES[] = {
    "kvcInit", "kvcExit", "kvcSetClassCaps", "kvcLoadState", "kvcSaveState",
    "kvcTimestep", "kvcAnimate", "kvcVisualCreated", "kvcVisualDestroyed", "kvcConsumeKey",
};
