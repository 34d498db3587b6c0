/*
 * Takes one snapshot of the focus vessel for the screen and puts its states into words. Read
 * copies position, speed, mass and throttle from the world's object; for a plug-in vessel it then
 * has ModuleLines make the module save itself into memory, and ReadModuleLines parse the result.
 * The model keeps the joint angles of its last read, so the moving joint is found by comparing two
 * reads of the same vessel.
 */
#include "kelvane/fly/Readouts.h"

#include "kelvane/physics/Planet.h"
#include "kelvane/physics/Vector.h"
#include "kelvane/stack/Configurations.h"

#include <cmath>
#include <iterator>

namespace kelvane::fly {

namespace {

constexpr std::string_view DOOR_TEXT[] = {"closed", "open", "closing", "opening"};
constexpr std::string_view GEAR_TEXT[] = {"up", "down", "going up", "going down"};

// A status outside 0 to 3 gives "?" instead of an index past the four-word tables.
std::string_view Pick(const std::string_view* words, int status) {
    return status >= 0 && status < 4 ? words[status] : std::string_view("?");
}

}  // namespace

std::string_view ConfigText(int config) {
    const stack::Configuration* c = stack::ConfigurationOf(config);
    return c ? c->name : "unknown";
}
std::string_view DoorText(int status) { return Pick(DOOR_TEXT, status); }
std::string_view GearText(int status) { return Pick(GEAR_TEXT, status); }

std::string PathText(const Readouts& r) {
    if (!r.landed) return ApsidesText(r.orbit);
    return r.stack.present && r.stack.config == 0 ? "on the pad" : "on the ground";
}

double JointDegrees(const Readouts& r, std::size_t joint) {
    const double rad = r.stack.joints[joint];
    // Adding 0.0 turns a negative zero into a plain one, so the screen does not show "-0.0".
    return std::isnan(rad) ? 0 : rad * stack::DEG_PER_RAD + 0.0;
}

std::vector<std::string> ModuleLines(const HostVessel& v) {
    standin::CallRecorder& rec = standin::World::Get().recorder;
    // The earlier setting is put back afterwards, so a caller that had already suppressed the
    // recorder finds it still suppressed.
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
    r.stack = stack::ReadStackLines(lines);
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
    // With no vessels, focusIndex is still 0 and would index an empty list below.
    if (vessels.empty()) return r;
    const HostVessel& f = *vessels[r.focusIndex];
    KvObject& o = *f.object;
    const VESSELHANDLE handle = f.body.handle;
    r.focus = o.name;
    r.className = o.className;
    r.plugin = f.plugin != nullptr;
    r.altitude = Length(o.Pos()) - PLANET_RADIUS;
    r.speed = Length(o.Vel());
    r.landed = (o.status.flags & 1u) != 0;
    r.orbit = OrbitOf(o.Pos(), o.Vel());
    r.mass = o.Mass();
    r.thrust = f.body.thrust;
    r.throttle = o.engineLevel[ENGINE_MAIN];
    for (const KvObject::Mesh& m : o.meshes)
        if (m.name == stack::EVA_PLATFORM_MESH) r.platform = true;
    if (!r.plugin) return r;
    ReadModuleLines(ModuleLines(f), r);
    const auto presses = stepPresses_.find(handle);
    constexpr int STEPS = static_cast<int>(std::size(stack::ARM_STEPS_DEG));
    // The press count wraps round the step table: no press gives the first step, and as many
    // presses as there are steps give the first again.
    r.stepDeg = stack::ARM_STEPS_DEG[presses == stepPresses_.end() ? 0 : presses->second % STEPS];
    // The arm moves while an animation is registered that neither the doors
    // nor the gear account for; the joint moving is the one whose angle
    // changed last.
    const bool armMoving = o.animationCount - r.stack.MechanismAnimations() > 0;
    if (lastFocus_ != handle || !armMoving) movingJoint_ = -1;
    for (std::size_t j = 0; j < stack::JOINTS; ++j) {
        const double angle = JointDegrees(r, j);
        if (lastFocus_ == handle && armMoving && angle != lastAngles_[j]) movingJoint_ = static_cast<int>(j);
        // Stored even right after a focus change, so that the next read compares this vessel's
        // angles with its own.
        lastAngles_[j] = angle;
    }
    r.movingJoint = movingJoint_;
    lastFocus_ = handle;
    return r;
}

}  // namespace kelvane::fly
