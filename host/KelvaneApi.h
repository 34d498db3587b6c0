// The Kelvane host interface as a vessel module sees it: records, handles,
// enumeration values, the class VESSEL and the kapi... functions.
//
// A plug-in author reads this header and ModuleCallbacks.h, nothing else.
// The host implements every declaration here; a module only calls them.
// All calls happen on the host's simulation thread, one at a time.
#pragma once

#include <cstddef>
#include <cstdint>

#if defined(__GNUC__)
#define KAPI __attribute__((visibility("default")))
#else
#define KAPI
#endif

// ---------------------------------------------------------------- records

/// A vector in metres, metres per second or radians, as the context says.
struct VECTOR3 {
    double x, y, z;
};

/// A vessel's state as the host hands it out and takes it back.
struct VESSELSTATUS {
    VECTOR3 pos;                ///< position, in the form VESSEL::Local2Rel gives it (m)
    VECTOR3 vel;                ///< velocity (m/s)
    VECTOR3 angvel;             ///< angular velocity about x, y, z (rad/s)
    VECTOR3 orient;             ///< orientation, three angles (rad)
    double propellant;          ///< propellant level, 0..1
    double main_level;          ///< main engine level, 0..1
    double next_level;          ///< engine level that follows the main one, 0..1
    std::uint32_t flags;        ///< host's own: bit 0 set while landed
    std::uint32_t reserved[3];  ///< host's own; a module never touches these bytes
};

/// One mesh-group transform of a visual.
struct MESHGROUP_TRANSFORM {
    VECTOR3 ref;   ///< reference point in the mesh frame (m)
    VECTOR3 axis;  ///< rotation axis in the mesh frame
    float angle;   ///< rotation angle (rad)
    int mesh;      ///< mesh index, counted from 0 in the order the meshes were added
    int group;     ///< group index within that mesh
    int kind;      ///< TRANSFORM_ROTATE is the only kind
};

static_assert(sizeof(VECTOR3) == 24);
static_assert(sizeof(VESSELSTATUS) == 136);
static_assert(offsetof(VESSELSTATUS, pos) == 0);
static_assert(offsetof(VESSELSTATUS, vel) == 24);
static_assert(offsetof(VESSELSTATUS, angvel) == 48);
static_assert(offsetof(VESSELSTATUS, orient) == 72);
static_assert(offsetof(VESSELSTATUS, propellant) == 96);
static_assert(offsetof(VESSELSTATUS, main_level) == 104);
static_assert(offsetof(VESSELSTATUS, next_level) == 112);
static_assert(offsetof(VESSELSTATUS, flags) == 120);
static_assert(sizeof(MESHGROUP_TRANSFORM) == 64);
static_assert(offsetof(MESHGROUP_TRANSFORM, ref) == 0);
static_assert(offsetof(MESHGROUP_TRANSFORM, axis) == 24);
static_assert(offsetof(MESHGROUP_TRANSFORM, angle) == 48);
static_assert(offsetof(MESHGROUP_TRANSFORM, mesh) == 52);
static_assert(offsetof(MESHGROUP_TRANSFORM, group) == 56);
static_assert(offsetof(MESHGROUP_TRANSFORM, kind) == 60);

inline constexpr int TRANSFORM_ROTATE = 1;

// ---------------------------------------------------------------- handles

typedef struct KvObject* VESSELHANDLE;  ///< a vessel of the host
typedef struct KvVisual* VISUALHANDLE;  ///< a visual of a vessel
typedef struct KvScenario* SCNHANDLE;   ///< a scenario file being read or written

// ---------------------------------------------------------------- enumerations

enum ENGINETYPE : int {
    ENGINE_MAIN = 0,
    ENGINE_RETRO = 1,
    ENGINE_HOVER = 2,
    ENGINE_ATTITUDE = 3,
};

enum EXHAUSTTYPE : int {
    EXHAUST_MAIN = 0,
    EXHAUST_RETRO = 1,
    EXHAUST_HOVER = 2,
    EXHAUST_CUSTOM = 3,  ///< sized by the module through VESSEL::SetExhaustScales
};

enum ATTITUDEMODE : int {
    ATTITUDE_ROTATION = 0,     ///< rotation group
    ATTITUDE_TRANSLATION = 1,  ///< translation group
};

/// Lift coefficient of the angle of attack (rad).
typedef double (*LiftCoeffFunc)(double aoa);

// ---------------------------------------------------------------- VESSEL

/// The host's view of one vessel. A module derives its vessel class from it;
/// every operation acts on the vessel whose handle the object was built with.
class KAPI VESSEL {
public:
    /// Acts on hVessel; fmodel is the flight model the host passed to the module.
    VESSEL(VESSELHANDLE hVessel, int fmodel = 1);
    ~VESSEL();
    VESSEL(const VESSEL&) = delete;
    VESSEL& operator=(const VESSEL&) = delete;

    VESSELHANDLE GetHandle() const { return handle_; }

    // Parameters: each holds until it is set again.
    void SetSize(double size) const;
    void SetEmptyMass(double mass) const;
    void SetMaxFuelMass(double mass) const;
    void SetFuelMass(double mass) const;
    void SetISP(double isp) const;
    void SetMaxThrust(ENGINETYPE group, double thrust) const;
    void SetCOG_elev(double height) const;
    void SetCW(double zPos, double zNeg, double x, double y) const;
    void SetWingAspect(double aspect) const;
    void SetWingEffectiveness(double effectiveness) const;
    void SetCrossSections(const VECTOR3& cs) const;
    void SetRotDrag(const VECTOR3& drag) const;
    void SetPMI(const VECTOR3& pmi) const;
    void SetTrimScale(double scale) const;
    void SetPitchMomentScale(double scale) const;
    void SetBankMomentScale(double scale) const;
    void SetTouchdownPoints(const VECTOR3& pt1, const VECTOR3& pt2, const VECTOR3& pt3) const;
    void SetDockParams(const VECTOR3& pos, const VECTOR3& dir, const VECTOR3& rot) const;
    void ShiftCentreOfMass(const VECTOR3& shift) const;
    /// Null removes the lift function.
    void SetLiftCoeffFunc(LiftCoeffFunc func) const;
    /// The main-thrust modifier (N), added to the main engines' thrust; the
    /// pointer stays valid for the vessel's life.
    double* GetMainThrustModPtr() const;

    // Current values.
    int GetFlightModel() const;
    double GetMass() const;  ///< empty mass + fuel mass
    double GetEmptyMass() const;
    double GetMaxFuelMass() const;
    double GetEngineLevel(ENGINETYPE group) const;
    double GetAtmPressure() const;  ///< Pa
    void GetCW(double& zPos, double& zNeg, double& x, double& y) const;
    void GetCrossSections(VECTOR3& cs) const;
    const char* GetName() const;
    void GetStatus(VESSELSTATUS& status) const;

    // Meshes, camera, plumes, attitude thrusters. Clears empty the lists;
    // adds return identifiers (a mesh's identifier is its index).
    void ClearMeshes() const;
    unsigned int AddMesh(const char* meshName, const VECTOR3* ofs = nullptr) const;
    void SetCameraOffset(const VECTOR3& ofs) const;
    void ClearExhaustRefs() const;
    /// dir null: the host's default direction.
    unsigned int AddExhaustRef(EXHAUSTTYPE type, const VECTOR3& pos, double lscale, double wscale,
                               const VECTOR3* dir = nullptr) const;
    void SetExhaustScales(EXHAUSTTYPE type, std::uint16_t id, double lscale, double wscale) const;
    void ClearAttExhaustRefs() const;
    unsigned int AddAttExhaustRef(const VECTOR3& pos, const VECTOR3& dir, double wscale, double lscale) const;
    void AddAttExhaustMode(unsigned int id, ATTITUDEMODE mode, int axis, int dir) const;

    /// Rotations accumulate on the visual; the result may be ignored.
    bool MeshgroupTransform(VISUALHANDLE vis, const MESHGROUP_TRANSFORM& mt) const;
    /// Counted: the host calls kvcAnimate every frame while the count is above zero.
    void RegisterAnimation() const;
    void UnregisterAnimation() const;

    /// Local point (vessel frame) to a position of the form VESSELSTATUS::pos.
    void Local2Rel(const VECTOR3& local, VECTOR3& rel) const;
    /// Local direction to the global frame.
    void GlobalRot(const VECTOR3& local, VECTOR3& global) const;

    /// Creates a vessel of the class at once; null when the host cannot.
    static VESSELHANDLE Create(const char* name, const char* className, const VESSELSTATUS& status);
    /// Takes the whole state.
    void DefSetState(const VESSELSTATUS* status) const;

    /// The host's own scenario lines of this vessel.
    void SaveDefaultState(SCNHANDLE scn) const;
    /// Hands the host a line the module does not know.
    void ParseScenarioLine(char* line, VESSELSTATUS* status) const;

private:
    VESSELHANDLE handle_;
    int fmodel_;
};

// ---------------------------------------------------------------- kapi functions

/// Next line of the vessel's block (leading blanks and line end removed);
/// false at the block's end. The line stays valid until the next call.
KAPI bool kapiReadScenario_nextline(SCNHANDLE scn, char*& line);
/// One line "key value" each.
KAPI void kapiWriteScenario_int(SCNHANDLE scn, const char* key, int value);
KAPI void kapiWriteScenario_float(SCNHANDLE scn, const char* key, double value);
KAPI void kapiWriteScenario_string(SCNHANDLE scn, const char* key, const char* value);
KAPI void kapiWriteScenario_vec(SCNHANDLE scn, const char* key, const VECTOR3& value);

/// Seconds; a loaded scenario's clock starts at 0.
KAPI double kapiGetSimTime();
/// Length of the last simulation step (s).
KAPI double kapiGetSimStep();

/// Handle or null.
KAPI VESSELHANDLE kapiGetVesselByName(const char* name);
/// Moves the input focus; returns the vessel that had it.
KAPI VESSELHANDLE kapiSetFocusObject(VESSELHANDLE hVessel);

/// True: act on the key. Repeats of a held key are accepted once per interval (s).
KAPI bool kapiAcceptDelayedKey(int key, double interval);
