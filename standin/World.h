// The stand-in host's in-process world: vessels by handle and by name with
// every parameter a module sets, their visuals, the clock, the input focus,
// the delayed-key rule and the call record.
//
// Tests set what the host would hold here, drive the module's callbacks, and
// read back the record and the state. The headless host builds on the same
// world. One world exists per process, like the host it stands in for.
#pragma once

#include "host/KelvaneApi.h"
#include "standin/CallRecord.h"
#include "standin/Frame.h"
#include "standin/MotionPath.h"
#include "standin/NumberText.h"
#include "standin/Pose.h"
#include "standin/SideBySide.h"
#include "standin/StateBounds.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

/// A vessel of the host. VESSELHANDLE points at one of these. What a
/// coasting body's step reads of it comes first, within the first line of
/// the object (aligned to lines), the status in the two after; the world's
/// vessels lie side by side in the order they came.
struct alignas(64) KvObject : standin::SideBySide<KvObject> {
    struct Mesh {
        std::string name;
        VECTOR3 ofs{};
        bool hasOfs = false;
    };
    struct Exhaust {
        unsigned id = 0;
        EXHAUSTTYPE type = EXHAUST_MAIN;
        VECTOR3 pos{};
        double lscale = 0, wscale = 0;
        bool hasDir = false;
        VECTOR3 dir{};
    };
    struct AttMode {
        ATTITUDEMODE mode;
        int axis, dir;
    };
    struct AttThruster {
        unsigned id = 0;
        VECTOR3 pos{}, dir{};
        double wscale = 0, lscale = 0;
        std::vector<AttMode> modes;
    };

    double thrustMod = 0;  ///< N, written by the module through GetMainThrustModPtr
    double engineLevel[4] = {0, 0, 0, 0};
    /// Grows with every call that changes the vessel's make-up or motion at
    /// once: meshes, animation registrations, touchdown points, centre of
    /// mass, a whole state taken. The running values a module rewrites every
    /// step (masses, drag, plume scales, mesh-group transforms) leave it alone.
    unsigned revision = 0;
    int animationCount = 0;
    unsigned meshRevision = 0;  ///< grows whenever the mesh list changes

private:
    bool motionMade_ = false;  ///< from the path, since the body was last carried (Carry)

public:
    VISUALHANDLE visual = nullptr;  ///< the host's current visual of this vessel
    /// Position, velocity, orientation, angular velocity, engine levels and
    /// flags. With a propellant capacity, the level comes from fuelMass.
    VESSELSTATUS status{};

    std::string name;
    std::string className;

    double size = 0;
    double emptyMass = 0;   ///< kg
    double maxFuelMass = 0; ///< kg
    double fuelMass = 0;    ///< kg
    double isp = 0;         ///< m/s
    double maxThrust[4] = {0, 0, 0, 0};  ///< N, by ENGINETYPE
    double cogElev = 0;
    double cw[4] = {0, 0, 0, 0};  ///< zPos, zNeg, x, y
    double wingAspect = 0, wingEffectiveness = 0;
    VECTOR3 crossSections{}, rotDrag{}, pmi{};
    double trimScale = 0, pitchMomentScale = 0, bankMomentScale = 0;
    VECTOR3 touchdown[3]{};
    VECTOR3 dockPos{}, dockDir{}, dockRot{};
    VECTOR3 comShift{};  ///< sum of every ShiftCentreOfMass
    LiftCoeffFunc liftFunc = nullptr;
    double atmPressure = 0; ///< Pa, what GetAtmPressure answers

    std::vector<Mesh> meshes;
    VECTOR3 cameraOffset{};
    std::vector<Exhaust> exhausts;
    std::vector<AttThruster> thrusters;
    /// The make-up or motion changed at once: the revision grows, and the world's count of such changes.
    void Changed();

    // The position and velocity. A body the physics carries along a path (a
    // coasting body's arc) has them worked out from it only when they are
    // read, as a coasting step costs less than working them out: until then
    // status.pos and status.vel hold MOTION_TO_MAKE, NaNs that no reader can
    // take for numbers, and a vector written over them stands. The physics
    // carries the body on at its next step where a reader made them; a
    // motion written at once grows the revision, which ends the path.

    /// The position, made from the path if it is still to be made.
    const VECTOR3& Pos() {
        if (MotionToMake()) MakeMotion();
        return status.pos;
    }
    /// The velocity, made from the path if it is still to be made.
    const VECTOR3& Vel() {
        if (MotionToMake()) MakeMotion();
        return status.vel;
    }
    /// The whole status, its position, velocity and angles made.
    const VESSELSTATUS& Status() {
        if (MotionToMake()) MakeMotion();
        Angles();
        return status;
    }
    /// The physics carries the body along `path` (which outlives the state it
    /// leaves to be made); `withinBounds`: every state on it lies well within
    /// the bounds of the host's vector lines (standin/StateBounds.h).
    void Carry(const standin::MotionPath& path, bool withinBounds) {
        path_ = &path;
        pathWithinBounds_ = withinBounds;
        motionMade_ = false;
        status.pos = status.vel = MOTION_TO_MAKE;
    }
    /// The position or the velocity is still to be made from the path.
    bool MotionToMake() const { return ToMake(status.pos) || ToMake(status.vel); }
    /// A reader made them from the path since the body was last carried.
    bool MotionMade() const { return motionMade_; }
    /// The path the motion is still to be made from lies well within the bounds.
    bool MotionWithinBounds() const { return pathWithinBounds_; }
    static bool ToMake(const VECTOR3& v) { return std::bit_cast<std::uint64_t>(v.x) == MOTION_TO_MAKE_BITS; }
    static constexpr std::uint64_t MOTION_TO_MAKE_BITS = 0x7FF8'0000'0B0D'1E5Dull;  // a quiet NaN of its own
    static constexpr VECTOR3 MOTION_TO_MAKE = {std::bit_cast<double>(MOTION_TO_MAKE_BITS),
                                               std::bit_cast<double>(MOTION_TO_MAKE_BITS),
                                               std::bit_cast<double>(MOTION_TO_MAKE_BITS)};

    // The orientation. Its angles are status.orient, which modules, files
    // and tests read and write; the host's physics works with the rotation
    // instead and turns it every step. Making angles from a rotation costs
    // more than the step's turn, so a turned body's angles are made when
    // they are read: until then status.orient holds ANGLES_TO_MAKE, NaNs
    // that no reader can take for angles, and angles written over them (a
    // status or a line gives all three) stand, whatever the rotation.

    /// The angles, made from the rotation the body was turned to if that came last.
    const VECTOR3& Angles();
    /// The rotation of the orientation: the one turned to, or the one that
    /// belongs to the angles (made from them, or they from it). Always
    /// inline, so that it builds for the physics' step's targets too (kelvane/physics/Clones.h).
    [[gnu::always_inline]] const standin::Mat3& Rotation() {
        if (!AnglesToMake() && !(status.orient.x == rotationOf_.x && status.orient.y == rotationOf_.y &&
                                 status.orient.z == rotationOf_.z))
            RotationOfNewAngles();
        return rotation_;
    }
    /// The physics turned the body to `r`.
    void Turn(const standin::Mat3& r) {
        rotation_ = r;
        status.orient = ANGLES_TO_MAKE;
    }
    /// The rotation the body was turned to while its angles are still to be made from it; null otherwise.
    const standin::Mat3* TurnedTo() const { return AnglesToMake() ? &rotation_ : nullptr; }
    /// The angles are still to be made from the rotation.
    bool AnglesToMake() const { return std::bit_cast<std::uint64_t>(status.orient.x) == ANGLES_TO_MAKE_BITS; }
    static constexpr std::uint64_t ANGLES_TO_MAKE_BITS = 0x7FF8'0000'0A6E'1E5Dull;  // a quiet NaN of its own
    static constexpr VECTOR3 ANGLES_TO_MAKE = {std::bit_cast<double>(ANGLES_TO_MAKE_BITS),
                                               std::bit_cast<double>(ANGLES_TO_MAKE_BITS),
                                               std::bit_cast<double>(ANGLES_TO_MAKE_BITS)};

    void* hostData = nullptr;    ///< the headless host's own per-vessel data

    double Mass() const { return emptyMass + fuelMass; }
    /// A body without a propellant capacity keeps the level it was given.
    double PropellantLevel() const { return maxFuelMass > 0 ? fuelMass / maxFuelMass : status.propellant; }
    const Exhaust* FindExhaust(std::uint16_t id) const;

private:
    void MakeMotion();
    void RotationOfNewAngles();
    const standin::MotionPath* path_ = nullptr;
    bool pathWithinBounds_ = false;
    standin::Mat3 rotation_;
    VECTOR3 rotationOf_ = ANGLES_TO_MAKE;  ///< the angles the rotation belongs to; none at first
};

namespace standin {

/// Numbers within every bound, judged in the place of those still to be made.
inline constexpr VECTOR3 WITHIN_BOUNDS{};

/// Every entry of the rotation is finite, as their sum is.
inline bool TurnFinite(const Mat3& r) {
    const auto& m = r.m;
    return std::isfinite((m[0][0] + m[0][1] + m[0][2]) + (m[1][0] + m[1][1] + m[1][2]) + (m[2][0] + m[2][1] + m[2][2]));
}

/// The first vector line whose numbers in a carried vessel's state break
/// their bounds (StateOutOfBounds): a position and velocity still to be made
/// from a path that lies well within the bounds are within them; from any
/// other path they are made here and judged.
const HostVectorLine* CarriedStateOutOfBounds(KvObject& o);

/// The first vector line whose numbers in the vessel's state, as a save
/// would write it, break its bound; null when none does. A turned body's
/// angles, still to be made from its rotation, are an arc sine of a clamped
/// entry and arc tangents of others: finite where the entries are, as they
/// are where their sum is. Only another rotation has its angles made here,
/// to be judged as written, since making them costs more than the step.
inline const HostVectorLine* StateOutOfBounds(KvObject& o) {
    if (o.MotionToMake()) return CarriedStateOutOfBounds(o);
    const VESSELSTATUS& s = o.status;
    if (const Mat3* r = o.TurnedTo()) {
        if (TurnFinite(*r)) return VectorOutOfBounds({&s.pos, &s.vel, &s.angvel, &WITHIN_BOUNDS});
        o.Angles();
    }
    return VectorOutOfBounds(s);
}

}  // namespace standin

/// A visual: the accumulated pose of every mesh group that was turned.
struct KvVisual {
    VESSELHANDLE owner = nullptr;
    unsigned id = 0;
    bool alive = true;
    long long transforms = 0;  ///< MeshgroupTransform calls taken

    /// The pose of a group; identity for a group never turned.
    standin::Pose GroupPose(int mesh, int group) const;
    /// The pose of a group to turn further.
    standin::Pose& Group(int mesh, int group);

private:
    // The groups of the first meshes by index; any other in the map.
    static constexpr int FLAT_MESHES = 8, FLAT_GROUPS = 1024;
    std::vector<std::vector<standin::Pose>> flat_;
    std::map<std::pair<int, int>, standin::Pose> others_;
};

/// A vessel's block of a scenario file, being read or written.
struct KvScenario {
    struct Line {
        std::string text;
        int number = 0;  ///< line number in the file, 0 when not from a file
    };

    std::string file;        ///< for error messages
    std::vector<Line> in;    ///< lines to hand out, leading blanks removed
    std::size_t cursor = 0;
    std::string current;     ///< the line last handed out
    int currentNumber = 0;
    std::vector<std::string> out;  ///< lines written, "KEY value"
    /// Saving again into a block that holds the vessel's last save (the
    /// headless host's look, once a simulated second), so that a save that
    /// repeats it allocates nothing: from Overwrite on, each line written
    /// replaces the one at its place; Overwritten ends it, true when a line differs.
    void Overwrite() {
        overwriting = true;
        written = 0;
        changed = false;
    }
    bool Overwritten() {
        overwriting = false;
        if (written != out.size()) {
            out.resize(written);
            changed = true;
        }
        return changed;
    }
    bool overwriting = false;
    std::size_t written = 0;  ///< lines written since Overwrite
    bool changed = false;     ///< one of them differs from the line it replaced
    /// SaveDefaultState writes the host's lines; the headless host's look at
    /// a module's lines leaves them out.
    bool hostLines = true;

    /// Host lines seen by VESSEL::ParseScenarioLine (bits of HostLine).
    unsigned seen = 0;
    /// First problem with a host line: "file:line: problem".
    std::string error;

    KvScenario() = default;
    explicit KvScenario(const std::vector<std::string>& lines, std::string file = {});
    SCNHANDLE Handle() { return this; }
};

namespace standin {

/// The host's own scenario lines, written by SaveDefaultState and read by ParseScenarioLine.
enum HostLine : unsigned {
    LINE_STATUS = 1u << 0,      ///< "STATUS Landed" or "STATUS Flying"
    LINE_POS = 1u << 1,         ///< "POS x y z" (m)
    LINE_VEL = 1u << 2,         ///< "VEL x y z" (m/s)
    LINE_ORIENT = 1u << 3,      ///< "ORIENT a b c" (rad)
    LINE_ANGVEL = 1u << 4,      ///< "ANGVEL x y z" (rad/s)
    LINE_PROPELLANT = 1u << 5,  ///< "PROPELLANT level" (0..1)
    LINE_THROTTLE = 1u << 6,    ///< "THROTTLE level" (0..1)
};

class World {
public:
    /// The one world of the process, the library's.
    static World& Get();

    /// Removes every vessel and visual; clock, focus, knobs and record start anew.
    void Reset();

    VESSELHANDLE AddVessel(const std::string& name, const std::string& className, const VESSELSTATUS& status = {});
    /// The vessel behind a handle; null for null or an unknown handle.
    KvObject* Find(VESSELHANDLE h) const { return h && known_.count(h) ? h : nullptr; }
    VESSELHANDLE FindByName(const char* name) const;
    const std::vector<std::unique_ptr<KvObject>>& Vessels() const { return vessels_; }

    VISUALHANDLE CreateVisual(VESSELHANDLE owner);
    void DestroyVisual(VISUALHANDLE vis);
    /// Null for null, an unknown or a destroyed visual.
    KvVisual* FindVisual(VISUALHANDLE vis) const { return vis && knownVisuals_.count(vis) && vis->alive ? vis : nullptr; }

    /// A key went down afresh: its next kapiAcceptDelayedKey is accepted.
    void PressKey(int code);
    bool AcceptDelayedKey(int code, double interval);

    // What the host holds; tests and the headless host set these directly.
    double simt = 0;       ///< s
    double simdt = 0.01;   ///< length of the last step, s
    int flightModel = 1;
    VESSELHANDLE focus = nullptr;

    // Knobs for tests.
    bool refuseDelayedKeys = false;  ///< kapiAcceptDelayedKey answers false
    bool failCreate = false;         ///< VESSEL::Create returns null
    unsigned idBase = 0;             ///< added to every exhaust and thruster identifier

    /// Mesh-group transforms turn the visual's poses (KvVisual::GroupPose);
    /// a host that draws nothing and reads no pose turns this off, so that its
    /// frames do not pay for turns nobody reads, and the calls are then
    /// checked and recorded alone.
    bool posesKept = true;

    /// Called after VESSEL::Create made a vessel (the headless host attaches its body).
    std::function<void(VESSELHANDLE)> onCreate;
    /// Called when VESSEL::Create refused a name already in the world.
    std::function<void(const std::string& name, const std::string& className)> onCreateRefused;
    /// Called with every kapiAcceptDelayedKey answer (the headless host's "key taken").
    std::function<void(int key, bool accepted)> onDelayedKey;
    /// Grows with every vessel's revision: a host that finds it as it last
    /// saw it knows that no vessel's make-up changed, without a look at
    /// each vessel in every frame.
    unsigned long long changes = 0;
    /// The block being loaded, so that ParseScenarioLine can report against it.
    KvScenario* loading = nullptr;

    CallRecorder recorder;

private:
    std::vector<std::unique_ptr<KvObject>> vessels_;
    std::unordered_set<const KvObject*> known_;
    std::unordered_map<std::string, KvObject*> byName_;  ///< the first vessel of each name
    std::vector<std::unique_ptr<KvVisual>> visuals_;
    std::unordered_set<const KvVisual*> knownVisuals_;
    struct KeyState {
        bool fresh = true;
        bool everAccepted = false;
        double lastAccepted = 0;
    };
    std::unordered_map<int, KeyState> keys_;
};

namespace detail {
extern World theWorld;  ///< defined once, in the library (World.cpp)
}
// Inline, as every host call asks for it: out of line, the call went
// through the library's procedure table (docs/performance.md).
inline World& World::Get() { return detail::theWorld; }

}  // namespace standin
