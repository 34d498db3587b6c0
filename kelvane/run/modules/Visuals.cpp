// Visuals of plug-in vessels, and step 4 of a frame: a vessel whose meshes
// changed while it has a visual gets a new one (kvcVisualDestroyed, a new
// visual, kvcVisualCreated).
#include "kelvane/run/Guards.h"

namespace kelvane {

void Mission::ShowVisual(HostVessel& v) {
    if (!v.plugin || v.object->visual) return;
    VISUALHANDLE vis = world_.CreateVisual(v.object);
    v.visualMeshRevision = v.object->meshRevision;
    CurrentVessel running(current_, &v);
    v.plugin->visualCreated(v.instance, vis, 1);
}

void Mission::DropVisual(HostVessel& v) {
    VISUALHANDLE vis = v.object->visual;
    if (!v.plugin || !vis) return;
    {
        CurrentVessel running(current_, &v);
        v.plugin->visualDestroyed(v.instance, vis, 0);
    }
    world_.DestroyVisual(vis);
}

void Mission::RebuildVisuals() {
    const double t = world_.simt;
    for (std::size_t i = 0; i < vessels_.size(); ++i) {
        HostVessel& v = *vessels_[i];
        if (!v.plugin || !v.object->visual || v.object->meshRevision == v.visualMeshRevision) continue;
        DropVisual(v);
        ShowVisual(v);
        std::string meshes;
        for (const KvObject::Mesh& m : v.object->meshes) meshes += (meshes.empty() ? "" : ", ") + m.name;
        timeline_.Add(t, v.Name(), "visual rebuilt for its meshes: " + (meshes.empty() ? "none" : meshes));
    }
}

}  // namespace kelvane
