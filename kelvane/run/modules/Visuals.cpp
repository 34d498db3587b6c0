// Visuals of plug-in vessels, and step 4 of a frame.
#include "kelvane/run/modules/Modules.h"

#include "kelvane/run/Guards.h"

namespace kelvane {

void ShowVisual(HostVessel& v, HostVessel*& current) {
    if (!v.plugin || v.object->visual) return;
    // Noted before the module's callback runs, so a mesh change made inside it leaves the two
    // revisions unequal and a later rebuild picks it up.
    v.visualMeshRevision = v.object->meshRevision;
    CurrentVessel running(current, &v);
    v.driver->ShowVisual(v.instance, v.object);
}

void DropVisual(HostVessel& v, HostVessel*& current) {
    VISUALHANDLE vis = v.object->visual;
    if (!v.plugin || !vis) return;
    CurrentVessel running(current, &v);
    v.driver->DropVisual(v.instance, vis);
}

void RebuildVisuals(const Modules& modules, const standin::World& world, HostVessel*& current, double t,
                    Timeline& timeline, ModulesSeen& seen) {
    const unsigned long long changes = world.changes;
    if (changes == seen.visualChanges && modules.size() == seen.visualModules) return;
    seen.visualChanges = changes;  // before the rebuilds: a change they make is looked at in the next frame
    seen.visualModules = modules.size();
    for (std::size_t i = 0; i < modules.size(); ++i) {
        // Bound to the vessel, not to the vector's slot, so it stays valid if a callback adds a
        // vessel and the vector reallocates.
        HostVessel& v = *modules[i];
        if (!v.object->visual || v.object->meshRevision == v.visualMeshRevision) continue;
        // The drop has to come first, as ShowVisual does nothing while the object still has a
        // visual.
        DropVisual(v, current);
        ShowVisual(v, current);
        std::string meshes;
        // Read after both callbacks, so it names the meshes they left; two meshes a and b give "a,
        // b".
        for (const KvObject::Mesh& m : v.object->meshes) meshes += (meshes.empty() ? "" : ", ") + m.name;
        timeline.Add(t, v.Name(), "visual rebuilt for its meshes: " + (meshes.empty() ? "none" : meshes));
    }
}

}  // namespace kelvane
