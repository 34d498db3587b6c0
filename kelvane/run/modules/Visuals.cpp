// Visuals of plug-in vessels, and step 4 of a frame: a vessel whose meshes
// changed while it has a visual gets a new one (kvcVisualDestroyed, a new
// visual, kvcVisualCreated).
#include "kelvane/run/Guards.h"

namespace kelvane {

void Mission::ShowVisual(HostVessel& v) {
    if (!v.plugin || v.object->visual) return;
    v.visualMeshRevision = v.object->meshRevision;
    CurrentVessel running(current_, &v);
    v.driver->ShowVisual(v.instance, v.object);
}

void Mission::DropVisual(HostVessel& v) {
    VISUALHANDLE vis = v.object->visual;
    if (!v.plugin || !vis) return;
    CurrentVessel running(current_, &v);
    v.driver->DropVisual(v.instance, vis);
}

// Meshes change only with a vessel's make-up: without such a change since the
// last frame, none did. The check stands alone so that a frame without one
// leaves before the rebuild's stack frame is set up.
void Mission::RebuildVisuals() {
    if (world_.changes != visualsChecked_) RebuildVisualsNow();
}

[[gnu::noinline]] void Mission::RebuildVisualsNow() {
    visualsChecked_ = world_.changes;
    const double t = world_.simt;
    for (std::size_t i = 0; i < modules_.size(); ++i) {
        HostVessel& v = *modules_[i];
        if (!v.object->visual || v.object->meshRevision == v.visualMeshRevision) continue;
        DropVisual(v);
        ShowVisual(v);
        std::string meshes;
        for (const KvObject::Mesh& m : v.object->meshes) meshes += (meshes.empty() ? "" : ", ") + m.name;
        timeline_.Add(t, v.Name(), "visual rebuilt for its meshes: " + (meshes.empty() ? "none" : meshes));
    }
}

}  // namespace kelvane
