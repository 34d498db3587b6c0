/*
 * Keeps the world's vessels and visuals and works out vessel state that was left to be made. The
 * world's vectors own the objects; handles are raw pointers to them, looked up in sets of known
 * pointers, and last until Reset. Marker NaNs in a status stand for motion or angles not yet made,
 * and the readers here replace them from the path or the rotation.
 */
#include "standin/HostCall.h"

#include "standin/Frame.h"

#include <cmath>
#include <cstring>

const KvObject::Exhaust* KvObject::FindExhaust(std::uint16_t id) const {
    // Only the low 16 bits of the stored identifier count, so 0x10005 answers to 5; the first
    // match wins.
    for (const auto& e : exhausts)
        if (static_cast<std::uint16_t>(e.id) == id) return &e;
    return nullptr;
}

void KvObject::Changed() {
    ++revision;
    ++standin::World::Get().changes;
}

const VECTOR3& KvObject::Angles() {
    // Noting the angles in rotationOf_ as well lets Rotation() keep the exact matrix instead of
    // rebuilding it from them.
    if (AnglesToMake()) status.orient = rotationOf_ = standin::AnglesOfRotation(rotation_);
    return status.orient;
}

void KvObject::MakeMotion() {
    VECTOR3 pos, vel;
    path_->At(pos, vel);
    // Each vector is tested by itself, so one written over its marker survives while the other is
    // made.
    if (ToMake(status.pos)) status.pos = pos;
    if (ToMake(status.vel)) status.vel = vel;
    motionMade_ = true;
}

void KvObject::RotationOfNewAngles() {
    rotation_ = standin::RotationOfAngles(status.orient);
    rotationOf_ = status.orient;
}

standin::Pose KvVisual::GroupPose(int mesh, int group) const {
    if (mesh >= 0 && mesh < FLAT_MESHES && group >= 0 && group < FLAT_GROUPS) {
        const auto m = static_cast<std::size_t>(mesh), g = static_cast<std::size_t>(group);
        return m < flat_.size() && g < flat_[m].size() ? flat_[m][g] : standin::Pose{};
    }
    auto it = others_.find({mesh, group});
    return it == others_.end() ? standin::Pose{} : it->second;
}

standin::Pose& KvVisual::Group(int mesh, int group) {
    if (mesh >= 0 && mesh < FLAT_MESHES && group >= 0 && group < FLAT_GROUPS) {
        const auto m = static_cast<std::size_t>(mesh), g = static_cast<std::size_t>(group);
        if (m >= flat_.size()) flat_.resize(m + 1);
        // Growing a row can move its poses, so a reference from an earlier call for the same mesh
        // may dangle.
        if (g >= flat_[m].size()) flat_[m].resize(g + 1);
        return flat_[m][g];
    }
    return others_[{mesh, group}];
}

KvScenario::KvScenario(const std::vector<std::string>& lines, std::string fileName) : file(std::move(fileName)) {
    int n = 0;
    for (const auto& l : lines) in.push_back({l, ++n});
}

namespace standin {

const HostVectorLine* CarriedStateOutOfBounds(KvObject& o) {
    if (!o.MotionWithinBounds()) {
        // Pos() makes the velocity too, which keeps StateOutOfBounds from coming straight back
        // here.
        o.Pos();
        return StateOutOfBounds(o);
    }
    const VESSELSTATUS& s = o.status;
    const VECTOR3* pos = KvObject::ToMake(s.pos) ? &WITHIN_BOUNDS : &s.pos;
    const VECTOR3* vel = KvObject::ToMake(s.vel) ? &WITHIN_BOUNDS : &s.vel;
    const VECTOR3* orient = &s.orient;
    if (const Mat3* r = o.TurnedTo()) {
        // Otherwise Angles() writes into status.orient, which orient already points at.
        if (TurnFinite(*r)) orient = &WITHIN_BOUNDS;
        else o.Angles();
    }
    return VectorOutOfBounds({pos, vel, &s.angvel, orient});
}

World detail::theWorld;

void World::Reset() {
    vessels_.clear();
    byName_.clear();
    known_.clear();
    visuals_.clear();
    knownVisuals_.clear();
    keys_.clear();
    simt = 0;
    simdt = 0.01;
    flightModel = 1;
    focus = nullptr;
    refuseDelayedKeys = false;
    failCreate = false;
    idBase = 0;
    posesKept = true;
    changes = 0;
    // Callbacks go too, so a host has to set them after a Reset.
    onCreate = nullptr;
    onCreateRefused = nullptr;
    onDelayedKey = nullptr;
    loading = nullptr;
    recorder = CallRecorder{};
}

VESSELHANDLE World::AddVessel(const std::string& name, const std::string& className, const VESSELSTATUS& status) {
    auto v = std::make_unique<KvObject>();
    v->name = name;
    v->className = className;
    v->status = status;
    v->engineLevel[ENGINE_MAIN] = status.main_level;
    KvObject* raw = v.get();
    known_.insert(raw);
    // emplace keeps the first vessel of a name; a later namesake is reachable by its handle only.
    byName_.emplace(name, raw);
    vessels_.push_back(std::move(v));
    return raw;
}

VESSELHANDLE World::FindByName(const char* name) const {
    if (!name) return nullptr;
    const auto it = byName_.find(name);
    return it == byName_.end() ? nullptr : it->second;
}

VISUALHANDLE World::CreateVisual(VESSELHANDLE owner) {
    auto vis = std::make_unique<KvVisual>();
    vis->owner = owner;
    vis->id = static_cast<unsigned>(visuals_.size()) + 1;
    KvVisual* raw = vis.get();
    knownVisuals_.insert(raw);
    visuals_.push_back(std::move(vis));
    if (KvObject* v = Find(owner)) v->visual = raw;
    return raw;
}

void World::DestroyVisual(VISUALHANDLE vis) {
    KvVisual* v = FindVisual(vis);
    if (!v) return;
    // The object stays in visuals_, so a stale handle can still be tested and identifiers don't
    // repeat before a Reset.
    v->alive = false;
    if (KvObject* o = Find(v->owner); o && o->visual == vis) o->visual = nullptr;
}

void World::PressKey(int code) { keys_[code].fresh = true; }

// A fresh press is taken at once; while the key stays down, a repeat is taken
// once at least `interval` seconds of simulation time have passed since the
// last one taken.
bool World::AcceptDelayedKey(int code, double interval) {
    if (refuseDelayedKeys) return false;
    KeyState& k = keys_[code];
    // With interval 0.5, a key taken at 10.0 is refused at 10.3 and taken at 10.5, as a refusal
    // leaves lastAccepted alone.
    const bool accept = k.fresh || !k.everAccepted || simt - k.lastAccepted >= interval;
    if (accept) {
        k.fresh = false;
        k.everAccepted = true;
        k.lastAccepted = simt;
    }
    return accept;
}

}  // namespace standin
