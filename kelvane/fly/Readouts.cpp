/*
 * Takes a snapshot of the focus vessel for the screen. Position, speed, mass and thrust come
 * straight from the world; for a plug-in vessel the module is asked to save itself into a scratch
 * scenario, and doors, gear and arm are parsed out of those lines. Which arm joint moves is found
 * by comparing angles with the previous read, so one model has to live across reads.
 */
#include "kelvane/fly/Readouts.h"

#include "kelvane/physics/Planet.h"
#include "kelvane/physics/Vector.h"
#include "kelvane/scenario/TextLines.h"
#include "kelvane/timeline/ModuleWatch.h"

#include <cmath>

namespace kelvane::fly {

namespace {

constexpr std::string_view CONFIG_TEXT[] = {"on the pad", "boosters burning", "shuttle with tank", "shuttle alone"};
constexpr std::string_view DOOR_TEXT[] = {"closed", "open", "closing", "opening"};
constexpr std::string_view GEAR_TEXT[] = {"up", "down", "going up", "going down"};
constexpr double DEG_PER_RAD = 180 / 3.141592653589793;

// A status outside 0 to 3, such as the -1 of a missing line, shows as "?"; `words` must hold four
// entries.
std::string_view Pick(const std::string_view* words, int status) {
    return status >= 0 && status < 4 ? words[status] : std::string_view("?");
}

bool First(const std::string& text, double& v) {
    const std::vector<std::string> w = Words(text);
    return !w.empty() && ParseNumber(w[0], v) && std::isfinite(v);
}

// Both words must parse or the status stays -1: "2 0.45" becomes status 2 (closing) at position
// 0.45.
Mechanism MechanismOf(const std::string& text) {
    Mechanism m;
    const std::vector<std::string> w = Words(text);
    int status = -1;
    double position = 0;
    if (w.size() >= 2 && ParseWhole(w[0], status) && ParseNumber(w[1], position) && std::isfinite(position)) {
        m.status = status;
        m.position = position;
    }
    return m;
}

}  // namespace

std::string_view ConfigText(int config) { return config >= 0 && config < 4 ? CONFIG_TEXT[config] : "unknown"; }
std::string_view DoorText(int status) { return Pick(DOOR_TEXT, status); }
std::string_view GearText(int status) { return Pick(GEAR_TEXT, status); }

// The earlier suppress state is put back rather than cleared, so a caller that had already
// silenced the record keeps it silent.
std::vector<std::string> ModuleLines(const HostVessel& v) {
    standin::CallRecorder& rec = standin::World::Get().recorder;
    const bool was = rec.Suppressed();
    rec.Suppress(true);
    KvScenario scn;
    scn.file = "(screen)";
    scn.hostLines = false;
    v.driver->Save(v.instance, scn);
    rec.Suppress(was);
    return std::move(scn.out);
}

void ReadModuleLines(const std::vector<std::string>& lines, Readouts& r) {
    StateLines s;
    s.Read(lines);
    double v = 0;
    // The range is checked before the cast, which drops a fraction: 2.5 becomes 2, while 3.5 gives
    // -1.
    r.config = First(s.Get("CONFIGURATION"), v) && v >= 0 && v <= 3 ? static_cast<int>(v) : -1;
    r.burning = r.config == 1 && First(s.Get("SRB_IGNITION_TIME"), v);
    r.burnTime = r.burning ? v : 0;
    r.doors = MechanismOf(s.Get("CARGODOOR"));
    r.gear = MechanismOf(s.Get("GEAR"));
    // Radians become degrees, 0.5 giving about 28.6; adding 0.0 turns a negative zero into a plain
    // one.
    for (std::size_t j = 0; j < r.joints.size(); ++j)
        r.joints[j].angle = First(s.Get(std::string(ARM_LIMITS[j].key)), v) ? v * DEG_PER_RAD + 0.0 : 0;
    r.grappled = s.Get("SAT_GRAPPLED") == "1";
    r.released = s.Get("SAT_JETTISONED") == "1";
    r.moduleLines = lines;
}

Readouts ReadoutModel::Read(const Mission& mission) {
    Readouts r;
    r.time = mission.Time();
    const standin::World& world = standin::World::Get();
    const auto& vessels = mission.Vessels();
    for (std::size_t i = 0; i < vessels.size(); ++i) {
        r.vessels.push_back(vessels[i]->Name());
        if (vessels[i]->object == world.focus) r.focusIndex = i;
    }
    // Without a match `focusIndex` stays 0 and the first vessel is shown, so an empty list has to
    // stop here.
    if (vessels.empty()) return r;
    const HostVessel& f = *vessels[r.focusIndex];
    const KvObject& o = *f.object;
    const VESSELHANDLE handle = f.body.handle;
    r.focus = o.name;
    r.className = o.className;
    r.plugin = f.plugin != nullptr;
    r.altitude = Length(o.status.pos) - PLANET_RADIUS;
    r.speed = Length(o.status.vel);
    r.orbit = OrbitOf(o.status.pos, o.status.vel);
    r.mass = o.Mass();
    r.thrust = f.body.thrust;
    r.throttle = o.engineLevel[ENGINE_MAIN];
    for (const KvObject::Mesh& m : o.meshes)
        if (m.name == "shuttle_eva_plat") r.platform = true;
    if (!r.plugin) return r;
    ReadModuleLines(ModuleLines(f), r);
    const auto presses = stepPresses_.find(handle);
    // Four accepted presses give 4 % 3 = 1, the 1 degree step; a vessel with none is at 10.
    r.stepDeg = ARM_STEPS_DEG[presses == stepPresses_.end() ? 0 : presses->second % 3];
    // The arm moves while an animation is registered that neither the doors
    // nor the gear (which registers with the shuttle alone) account for; the
    // joint moving is the one whose angle changed last.
    auto inMotion = [](const Mechanism& m) { return m.status == 2 || m.status == 3 ? 1 : 0; };
    const bool armMoving =
        o.animationCount - inMotion(r.doors) - (r.config == 3 ? inMotion(r.gear) : 0) > 0;
    // Within one motion the joint is remembered, so a read in which no angle changed still marks
    // it.
    if (lastFocus_ != handle || !armMoving) movingJoint_ = -1;
    for (std::size_t j = 0; j < r.joints.size(); ++j) {
        // Angles of another vessel say nothing about motion, so the first read after a focus
        // change just stores them.
        if (lastFocus_ == handle && armMoving && r.joints[j].angle != lastAngles_[j]) movingJoint_ = static_cast<int>(j);
        lastAngles_[j] = r.joints[j].angle;
    }
    if (movingJoint_ >= 0) r.joints[static_cast<std::size_t>(movingJoint_)].moving = true;
    lastFocus_ = handle;
    return r;
}

}  // namespace kelvane::fly
