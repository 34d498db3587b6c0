// Several shuttles in one world, far apart, each staging by request and
// releasing its payload and crew: every vessel a shuttle spawns must end
// beside that shuttle, whichever shuttle steps first.
#include "kelvane/validate/Check.h"
#include "kelvane/validate/Harness.h"
#include "kelvane/validate/ScenarioBlocks.h"

#include <cmath>
#include <limits>
#include <map>

namespace kelvane::validate {

namespace {

constexpr std::uint64_t SALT = 7;
constexpr double DT = 0.05;          // s, one frame
constexpr double BESIDE = 50;        // m: farther than this is not beside the shuttle
using keys::KEY_E;
using keys::KEY_J;
const char* const SHUTTLES[] = {"Kite", "Wren", "Heron"};
const char* const SPAWNED[] = {"-SRB1", "-SRB2", "-Tank", "-Sat", "-MMU"};

double Distance(const VECTOR3& a, const VECTOR3& b) {
    return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) + (a.z - b.z) * (a.z - b.z));
}

std::string Metres(double d) {
    if (!std::isfinite(d)) return "an unknown distance";
    return d >= 10000 ? std::to_string(static_cast<long long>(d / 1000)) + " km"
                      : std::to_string(static_cast<long long>(d)) + " m";
}

// Frames at which a shuttle's events happen.
struct Plan {
    int ignition, boosters, tank, payload, eva;
};

// On the pad: three pads some 190 km apart on the surface, at rest. In
// orbit: three shuttles a third of an orbit apart, at orbital speed.
VESSELSTATUS Start(bool orbit, int k, Random& r) {
    VESSELSTATUS vs{};
    const double angle = orbit ? 2.1 * k : 0.03 * k;
    const double radius = orbit ? 6671000.0 : 6371010.0;
    vs.pos = {radius * std::cos(angle), radius * std::sin(angle) * 0.6, radius * std::sin(angle) * 0.8};
    if (orbit) vs.vel = {-7730 * std::sin(angle), 7730 * std::cos(angle) * 0.6, 7730 * std::cos(angle) * 0.8};
    else vs.flags = 1;
    vs.orient = {r.Real(-3.14, 3.14), r.Real(-1.5, 1.5), r.Real(-3.14, 3.14)};
    return vs;
}

std::string Fly(const Context& c, std::uint64_t seed) {
    const bool orbit = seed % 2 == 1;
    const std::string where = orbit ? "in orbit" : "on the pad";
    Random r(seed, SALT);
    Harness h(*c.plugin.Callbacks());

    std::vector<HostedVessel*> shuttles;
    std::vector<Plan> plans;
    int last = 0;
    for (int k = 0; k < 3; ++k) {
        c.At(seed, ("kvcInit and kvcLoadState of " + std::string(SHUTTLES[k])).c_str());
        HostedVessel* v = h.Add(SHUTTLES[k], Start(orbit, k, r));
        if (!v) return "kvcInit returned null";
        h.Load(*v, {"CONFIGURATION 0", "CARGODOOR 1 1.0000", "SAT_OFS_X " + NumberText(r, r.Real(-1, 1)),
                    "SAT_OFS_Y " + NumberText(r, r.Real(-1, 1)), "SAT_OFS_Z " + NumberText(r, r.Real(-3, 3))});
        h.ShowVisual(*v);
        // Events of different shuttles fall in the same frame or a few apart.
        Plan p;
        p.ignition = r.Int(1, 4);
        p.boosters = p.ignition + r.Int(1, 6);
        p.tank = p.boosters + r.Int(1, 6);
        p.payload = p.tank + r.Int(1, 6);
        p.eva = p.payload + r.Int(0, 4);
        last = std::max(last, p.eva);
        shuttles.push_back(v);
        plans.push_back(p);
    }

    const int frames = last + 40;
    for (int f = 1; f <= frames; ++f) {
        h.world.simt = f * DT;
        h.world.simdt = DT;
        for (std::size_t k = 0; k < shuttles.size(); ++k) {
            HostedVessel& v = *shuttles[k];
            const Plan& p = plans[k];
            c.At(seed, ("keys of " + v.Name()).c_str());
            if (f == p.ignition) v.object->engineLevel[ENGINE_MAIN] = v.object->status.main_level = 1;
            if (f == p.boosters || f == p.tank || f == p.payload) h.Press(v, {KEY_J});
            if (f == p.eva) h.Press(v, {KEY_E});
        }
        // The host's physics, as far as placement needs it: everything coasts.
        for (const auto& o : h.world.Vessels()) {
            VESSELSTATUS& s = o->status;
            s.pos = {s.pos.x + s.vel.x * DT, s.pos.y + s.vel.y * DT, s.pos.z + s.vel.z * DT};
        }
        for (HostedVessel* v : shuttles) {
            c.At(seed, ("kvcTimestep of " + v->Name()).c_str());
            h.StepOne(*v);
        }
        c.At(seed, "kvcAnimate");
        h.Frame();
        if (std::string broken = h.LookAtWorld(); !broken.empty()) return where + ": " + broken;
    }

    std::map<std::string, int> created;
    for (const auto& o : h.world.Vessels()) ++created[o->name];
    for (HostedVessel* v : shuttles) {
        const KvObject& shuttle = *v->object;
        for (const char* suffix : SPAWNED) {
            const std::string name = v->Name() + suffix;
            const int count = created[name];
            if (count == 0) return where + ": " + name + " was never created";
            if (count > 1) return where + ": " + name + " was created " + std::to_string(count) + " times";
            const KvObject& spawned = *h.world.FindByName(name.c_str());
            const double d = Distance(spawned.status.pos, shuttle.status.pos);
            if (!(d <= BESIDE)) {
                std::string nearest;
                double best = std::numeric_limits<double>::infinity();
                for (HostedVessel* other : shuttles) {
                    const double od = Distance(spawned.status.pos, other->object->status.pos);
                    if (od < best) best = od, nearest = other->Name();
                }
                return where + ": " + name + " ended " + Metres(d) + " from " + v->Name() +
                       (nearest != v->Name() ? ", " + Metres(best) + " from " + nearest : "");
            }
            // Payload and crew start on the shuttle's centre; placed, they have left it.
            if (std::string(suffix) == "-Sat" && Distance(spawned.status.vel, shuttle.status.vel) < 0.5)
                return where + ": " + name + " was never placed: it still moves with " + v->Name();
            if (std::string(suffix) == "-MMU" && d < 1)
                return where + ": " + name + " was never placed: it sits on " + v->Name() + "'s centre";
        }
    }
    return {};
}

}  // namespace

Outcome CheckShuttles(const Context& c) {
    const int total = std::max(2, c.Count(20));
    for (int i = 0; i < total; ++i) {
        const std::uint64_t seed = c.seed + static_cast<std::uint64_t>(i);
        if (std::string problem = Fly(c, seed); !problem.empty()) return Outcome::Fail(problem, seed);
    }
    return Outcome::Pass(std::to_string(total) + " flights of three shuttles, on the pad and in orbit");
}

}  // namespace kelvane::validate
