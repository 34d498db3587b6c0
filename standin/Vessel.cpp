// VESSEL over the stand-in world: every operation acts on the host's record
// of the vessel and is recorded with its arguments and result.
#include "standin/Frame.h"
#include "standin/HostCall.h"

#include <algorithm>

using standin::FunctionRef;
using standin::PointerRef;
using standin::Value;
using standin::VesselRef;
using standin::VisualRef;

namespace {

// A VESSEL built over a null handle acts on this record, which nothing reads.
KvObject nowhere;
// The methods below reach the record through here, so none of them tests the handle itself. All
// objects over a null handle share the one record, and a value set through one of them is read
// back through another.
KvObject& Obj(VESSELHANDLE h) { return h ? *h : nowhere; }

// Brings enums, signed numbers and unsigned identifiers to one integer type before they go into
// the record.
long long I(long long v) { return v; }

}  // namespace

VESSEL::VESSEL(VESSELHANDLE hVessel, int fmodel) : handle_(hVessel), fmodel_(fmodel) {
    RECORD("VESSEL", hVessel, standin::NONE, VesselRef{hVessel}, I(fmodel));
}

// Only the call is recorded: the vessel's record stays in the world, as this object holds no more
// than its handle. The comma before the bracket gives RECORD an empty argument list, which its
// __VA_OPT__ drops.
VESSEL::~VESSEL() { RECORD("~VESSEL", handle_, standin::NONE, ); }

void VESSEL::SetSize(double size) const {
    Obj(handle_).size = size;
    RECORD("SetSize", handle_, standin::NONE, size);
}

void VESSEL::SetEmptyMass(double mass) const {
    Obj(handle_).emptyMass = mass;
    RECORD("SetEmptyMass", handle_, standin::NONE, mass);
}

void VESSEL::SetMaxFuelMass(double mass) const {
    KvObject& v = Obj(handle_);
    v.maxFuelMass = mass;
    // A smaller tank cuts the fuel to fit: with 800 aboard, a maximum of 500 leaves 500. The inner
    // max keeps the upper limit from falling below 0, since std::clamp is undefined when its
    // limits cross.
    v.fuelMass = std::clamp(v.fuelMass, 0.0, std::max(mass, 0.0));
    RECORD("SetMaxFuelMass", handle_, standin::NONE, mass);
}

void VESSEL::SetFuelMass(double mass) const {
    KvObject& v = Obj(handle_);
    // The maximum has to be set first: while maxFuelMass is 0, any mass asked for is stored as 0.
    v.fuelMass = std::clamp(mass, 0.0, std::max(v.maxFuelMass, 0.0));
    // The record shows the mass asked for, not the clamped one that was stored.
    RECORD("SetFuelMass", handle_, standin::NONE, mass);
}

void VESSEL::SetISP(double isp) const {
    Obj(handle_).isp = isp;
    RECORD("SetISP", handle_, standin::NONE, isp);
}

void VESSEL::SetMaxThrust(ENGINETYPE group, double thrust) const {
    // A group outside 0 to 3 has no slot and changes nothing, but the call is still recorded.
    if (group >= 0 && group < 4) Obj(handle_).maxThrust[group] = thrust;
    RECORD("SetMaxThrust", handle_, standin::NONE, I(group), thrust);
}

void VESSEL::SetCOG_elev(double height) const {
    Obj(handle_).cogElev = height;
    RECORD("SetCOG_elev", handle_, standin::NONE, height);
}

void VESSEL::SetCW(double zPos, double zNeg, double x, double y) const {
    KvObject& v = Obj(handle_);
    v.cw[0] = zPos, v.cw[1] = zNeg, v.cw[2] = x, v.cw[3] = y;
    RECORD("SetCW", handle_, standin::NONE, zPos, zNeg, x, y);
}

void VESSEL::SetWingAspect(double aspect) const {
    Obj(handle_).wingAspect = aspect;
    RECORD("SetWingAspect", handle_, standin::NONE, aspect);
}

void VESSEL::SetWingEffectiveness(double effectiveness) const {
    Obj(handle_).wingEffectiveness = effectiveness;
    RECORD("SetWingEffectiveness", handle_, standin::NONE, effectiveness);
}

void VESSEL::SetCrossSections(const VECTOR3& cs) const {
    Obj(handle_).crossSections = cs;
    RECORD("SetCrossSections", handle_, standin::NONE, cs);
}

void VESSEL::SetRotDrag(const VECTOR3& drag) const {
    Obj(handle_).rotDrag = drag;
    RECORD("SetRotDrag", handle_, standin::NONE, drag);
}

void VESSEL::SetPMI(const VECTOR3& pmi) const {
    Obj(handle_).pmi = pmi;
    RECORD("SetPMI", handle_, standin::NONE, pmi);
}

void VESSEL::SetTrimScale(double scale) const {
    Obj(handle_).trimScale = scale;
    RECORD("SetTrimScale", handle_, standin::NONE, scale);
}

void VESSEL::SetPitchMomentScale(double scale) const {
    Obj(handle_).pitchMomentScale = scale;
    RECORD("SetPitchMomentScale", handle_, standin::NONE, scale);
}

void VESSEL::SetBankMomentScale(double scale) const {
    Obj(handle_).bankMomentScale = scale;
    RECORD("SetBankMomentScale", handle_, standin::NONE, scale);
}

void VESSEL::SetTouchdownPoints(const VECTOR3& pt1, const VECTOR3& pt2, const VECTOR3& pt3) const {
    KvObject& v = Obj(handle_);
    v.touchdown[0] = pt1, v.touchdown[1] = pt2, v.touchdown[2] = pt3;
    v.Changed();
    RECORD("SetTouchdownPoints", handle_, standin::NONE, pt1, pt2, pt3);
}

void VESSEL::SetDockParams(const VECTOR3& pos, const VECTOR3& dir, const VECTOR3& rot) const {
    KvObject& v = Obj(handle_);
    v.dockPos = pos, v.dockDir = dir, v.dockRot = rot;
    RECORD("SetDockParams", handle_, standin::NONE, pos, dir, rot);
}

// The vessel's reference point moves by the shift; the host keeps the sum.
void VESSEL::ShiftCentreOfMass(const VECTOR3& shift) const {
    KvObject& v = Obj(handle_);
    v.comShift = {v.comShift.x + shift.x, v.comShift.y + shift.y, v.comShift.z + shift.z};
    // The shift is given in the vessel's own axes and the position in global ones, so it is turned
    // by the vessel's angles before the two are added.
    const VECTOR3 g = standin::LocalToGlobal(v.Angles(), shift);
    // Read through Pos() rather than from status.pos, because the position of a body carried along
    // a MotionPath is worked out only when someone reads it.
    const VECTOR3& pos = v.Pos();
    v.status.pos = {pos.x + g.x, pos.y + g.y, pos.z + g.z};
    v.Changed();
    RECORD("ShiftCentreOfMass", handle_, standin::NONE, shift);
}

void VESSEL::SetLiftCoeffFunc(LiftCoeffFunc func) const {
    Obj(handle_).liftFunc = func;
    RECORD("SetLiftCoeffFunc", handle_, standin::NONE, FunctionRef{func});
}

double* VESSEL::GetMainThrustModPtr() const {
    // The caller gets the address of the field itself. What it writes there later changes the
    // record without a recorded call, and the pointer is good only as long as the vessel's record
    // lives.
    double* p = &Obj(handle_).thrustMod;
    RECORD("GetMainThrustModPtr", handle_, PointerRef{p}, );
    return p;
}

int VESSEL::GetFlightModel() const {
    // The world's setting answers here, not the fmodel given to the constructor.
    const int fm = standin::World::Get().flightModel;
    RECORD("GetFlightModel", handle_, I(fm), );
    return fm;
}

double VESSEL::GetMass() const {
    const double m = Obj(handle_).Mass();
    RECORD("GetMass", handle_, m, );
    return m;
}

double VESSEL::GetEmptyMass() const {
    const double m = Obj(handle_).emptyMass;
    RECORD("GetEmptyMass", handle_, m, );
    return m;
}

double VESSEL::GetMaxFuelMass() const {
    const double m = Obj(handle_).maxFuelMass;
    RECORD("GetMaxFuelMass", handle_, m, );
    return m;
}

double VESSEL::GetEngineLevel(ENGINETYPE group) const {
    // A group outside 0 to 3 reads as 0 instead of reaching past the array.
    const double level = group >= 0 && group < 4 ? Obj(handle_).engineLevel[group] : 0.0;
    RECORD("GetEngineLevel", handle_, level, I(group));
    return level;
}

double VESSEL::GetAtmPressure() const {
    const double p = Obj(handle_).atmPressure;
    RECORD("GetAtmPressure", handle_, p, );
    return p;
}

void VESSEL::GetCW(double& zPos, double& zNeg, double& x, double& y) const {
    const KvObject& v = Obj(handle_);
    zPos = v.cw[0], zNeg = v.cw[1], x = v.cw[2], y = v.cw[3];
    // The four results are recorded as one list. The brackets around it keep the preprocessor from
    // splitting the braces at their commas, and the vector is built only while someone records.
    RECORD("GetCW", handle_, (std::vector<double>{zPos, zNeg, x, y}), );
}

void VESSEL::GetCrossSections(VECTOR3& cs) const {
    cs = Obj(handle_).crossSections;
    RECORD("GetCrossSections", handle_, cs, );
}

const char* VESSEL::GetName() const {
    // Points into the record's own string, so it holds only until that name changes or the vessel
    // goes.
    const char* name = Obj(handle_).name.c_str();
    RECORD("GetName", handle_, name, );
    return name;
}

void VESSEL::GetStatus(VESSELSTATUS& status) const {
    KvObject& v = Obj(handle_);
    status = v.Status();
    // These two fields replace what Status() gave, so the caller sees the fuel and engine level as
    // the record holds them now.
    status.propellant = v.PropellantLevel();
    status.main_level = v.engineLevel[ENGINE_MAIN];
    RECORD("GetStatus", handle_, status, );
}

void VESSEL::ClearMeshes() const {
    KvObject& v = Obj(handle_);
    v.meshes.clear();
    // Both clearing and adding raise the revision, so swapping one mesh for another shows as a
    // step of 2 although the number of meshes is the same.
    ++v.meshRevision;
    v.Changed();
    RECORD("ClearMeshes", handle_, standin::NONE, );
}

unsigned int VESSEL::AddMesh(const char* meshName, const VECTOR3* ofs) const {
    KvObject& v = Obj(handle_);
    // Taken before the mesh is added, so the first gets 0; after ClearMeshes the indices start
    // from 0 again.
    const auto index = static_cast<unsigned>(v.meshes.size());
    // The last field tells a mesh added without an offset from one given an offset of zero, as
    // both store the same vector.
    v.meshes.push_back({meshName ? meshName : "", ofs ? *ofs : VECTOR3{}, ofs != nullptr});
    ++v.meshRevision;
    v.Changed();
    RECORD("AddMesh", handle_, I(index), meshName, ofs ? Value{*ofs} : Value{});
    return index;
}

void VESSEL::SetCameraOffset(const VECTOR3& ofs) const {
    Obj(handle_).cameraOffset = ofs;
    RECORD("SetCameraOffset", handle_, standin::NONE, ofs);
}

void VESSEL::ClearExhaustRefs() const {
    // Identifiers are counted from the list's size, so after this the next exhaust gets the first
    // identifier again.
    Obj(handle_).exhausts.clear();
    RECORD("ClearExhaustRefs", handle_, standin::NONE, );
}

unsigned int VESSEL::AddExhaustRef(EXHAUSTTYPE type, const VECTOR3& pos, double lscale, double wscale,
                                   const VECTOR3* dir) const {
    KvObject& v = Obj(handle_);
    // With an idBase of 100 and two exhausts present, the new one is 102.
    const unsigned id = standin::World::Get().idBase + static_cast<unsigned>(v.exhausts.size());
    v.exhausts.push_back({id, type, pos, lscale, wscale, dir != nullptr, dir ? *dir : VECTOR3{}});
    RECORD("AddExhaustRef", handle_, I(id), I(type), pos, lscale, wscale, dir ? Value{*dir} : Value{});
    return id;
}

// Every exhaust of that type and identifier (as the host's 16 bits name it).
void VESSEL::SetExhaustScales(EXHAUSTTYPE type, std::uint16_t id, double lscale, double wscale) const {
    // Only the low 16 bits of the stored identifier are compared: one stored as 65537 answers to
    // 1. The type must match too, and when nothing matches the call is only recorded.
    for (auto& e : Obj(handle_).exhausts)
        if (static_cast<std::uint16_t>(e.id) == id && e.type == type) e.lscale = lscale, e.wscale = wscale;
    RECORD("SetExhaustScales", handle_, standin::NONE, I(type), I(id), lscale, wscale);
}

void VESSEL::ClearAttExhaustRefs() const {
    Obj(handle_).thrusters.clear();
    RECORD("ClearAttExhaustRefs", handle_, standin::NONE, );
}

// The width scale comes before the length scale here, the reverse of AddExhaustRef.
unsigned int VESSEL::AddAttExhaustRef(const VECTOR3& pos, const VECTOR3& dir, double wscale, double lscale) const {
    KvObject& v = Obj(handle_);
    // Thrusters are counted apart from exhausts but from the same idBase, so the first of each
    // carries the same identifier.
    const unsigned id = standin::World::Get().idBase + static_cast<unsigned>(v.thrusters.size());
    v.thrusters.push_back({id, pos, dir, wscale, lscale, {}});
    RECORD("AddAttExhaustRef", handle_, I(id), pos, dir, wscale, lscale);
    return id;
}

void VESSEL::AddAttExhaustMode(unsigned int id, ATTITUDEMODE mode, int axis, int dir) const {
    KvObject& v = Obj(handle_);
    // The whole identifier is compared here, not its low 16 bits. Modes add up, so one thruster
    // can serve several; an unknown identifier adds none.
    for (auto& t : v.thrusters)
        if (t.id == id) t.modes.push_back({mode, axis, dir});
    RECORD("AddAttExhaustMode", handle_, standin::NONE, I(id), I(mode), I(axis), I(dir));
}

bool VESSEL::MeshgroupTransform(VISUALHANDLE vis, const MESHGROUP_TRANSFORM& mt) const {
    const standin::World& w = standin::World::Get();
    KvVisual* visual = w.FindVisual(vis);
    // Fails for a handle with no visual and for any kind of transform but a rotation; the visual
    // is then left as it was.
    const bool ok = visual && mt.kind == TRANSFORM_ROTATE;
    if (ok) {
        if (w.posesKept) {
            standin::Pose& pose = visual->Group(mt.mesh, mt.group);
            // Each call turns the group further from where it stands: 0.2 rad and then 0.3 about
            // the same axis and point make 0.5. The order matters once the axes or points differ.
            pose = pose.Then(standin::Pose::Rotation(mt.ref, mt.axis, static_cast<double>(mt.angle)));
        }
        // Counted even when the world keeps no poses.
        ++visual->transforms;
    }
    RECORD("MeshgroupTransform", handle_, ok, VisualRef{vis}, mt);
    return ok;
}

void VESSEL::RegisterAnimation() const {
    KvObject& v = Obj(handle_);
    // Registrations are counted, not merely flagged: after two of them, one UnregisterAnimation
    // still leaves one.
    ++v.animationCount;
    v.Changed();
    RECORD("RegisterAnimation", handle_, standin::NONE, );
}

void VESSEL::UnregisterAnimation() const {
    KvObject& v = Obj(handle_);
    --v.animationCount;
    v.Changed();
    RECORD("UnregisterAnimation", handle_, standin::NONE, );
}

void VESSEL::Local2Rel(const VECTOR3& local, VECTOR3& rel) const {
    KvObject& v = Obj(handle_);
    const VECTOR3 g = standin::LocalToGlobal(v.Angles(), local);
    const VECTOR3& pos = v.Pos();
    // A point needs both the turn and the vessel's position, while GlobalRot gives the turn alone,
    // as suits a direction.
    rel = {pos.x + g.x, pos.y + g.y, pos.z + g.z};
    RECORD("Local2Rel", handle_, rel, local);
}

void VESSEL::GlobalRot(const VECTOR3& local, VECTOR3& global) const {
    KvObject& v = Obj(handle_);
    global = standin::LocalToGlobal(v.Angles(), local);
    RECORD("GlobalRot", handle_, global, local);
}

VESSELHANDLE VESSEL::Create(const char* name, const char* className, const VESSELSTATUS& status) {
    standin::World& w = standin::World::Get();
    VESSELHANDLE h = nullptr;
    // Names are unique in the world, as in a real host: a name already taken gets no vessel.
    const bool taken = w.FindByName(name ? name : "") != nullptr;
    // A refused vessel leaves the handle null, and the call is still recorded with that result.
    if (!w.failCreate && !taken) {
        h = w.AddVessel(name ? name : "", className ? className : "", status);
    }
    // Recorded before the hooks run, so that any calls they make stand after Create in the record.
    RECORD("Create", nullptr, VesselRef{h}, name, className,
           status);
    if (h && w.onCreate) w.onCreate(h);
    // Told only of a name already taken; a refusal by failCreate alone does not come here.
    if (taken && w.onCreateRefused) w.onCreateRefused(name ? name : "", className ? className : "");
    return h;
}

void VESSEL::DefSetState(const VESSELSTATUS* status) const {
    // A null status changes nothing and is recorded as an empty value.
    if (status) {
        KvObject& v = Obj(handle_);
        v.status = *status;
        v.engineLevel[ENGINE_MAIN] = status->main_level;
        // The status gives fuel as a fraction of the maximum: 0.25 of 2000 makes 500, and a
        // fraction above 1 fills the tank. With no maximum set the fuel stays as it was, so
        // SetMaxFuelMass has to come first.
        if (v.maxFuelMass > 0) v.fuelMass = std::clamp(status->propellant, 0.0, 1.0) * v.maxFuelMass;
        v.Changed();
    }
    RECORD("DefSetState", handle_, standin::NONE, status ? Value{*status} : Value{});
}
