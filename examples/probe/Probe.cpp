// A small vessel plug-in of the class Probe: a probe with one antenna that
// swings out on its hinge and back, key A, and one scenario line,
// "ANTENNA <position> <target>" (position 0 stowed .. 1 deployed, target 0 or 1).
// It shows what every plug-in does: one instance per vessel, its own lines
// read and written, the rest handed to the host, an animation registered
// only while something moves.
#include "host/KeyCodes.h"
#include "host/ModuleCallbacks.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <new>

namespace {

constexpr double SWING_TIME = 8;           // s from stowed to deployed
constexpr float SWING_ANGLE = 1.5707964f;  // rad at deployed, about the hinge
constexpr int ANTENNA_MESH = 0, ANTENNA_GROUP = 1;
constexpr VECTOR3 HINGE = {0, 0.6, 0}, HINGE_AXIS = {1, 0, 0};

struct Probe : VESSEL {
    using VESSEL::VESSEL;

    void SetClassCaps() {
        SetSize(1.5);
        SetEmptyMass(420);
        SetMaxFuelMass(60);
        SetISP(2200);
        SetMaxThrust(ENGINE_MAIN, 400);
        SetPMI({0.6, 0.6, 0.4});
        ClearMeshes();
        AddMesh("Probe");
    }

    // A line of this class's own (true), or one for the host (false). A
    // damaged value changes nothing; a position beyond the hinge's ends stops at them.
    bool LoadLine(const char* line) {
        if (std::strncmp(line, "ANTENNA", 7) != 0 || (line[7] != ' ' && line[7] != '\t')) return false;
        const char* at = line + 8;
        const char* const end = line + std::strlen(line);
        auto blanks = [&] {
            while (at < end && (*at == ' ' || *at == '\t')) ++at;
        };
        double readPosition = 0;
        int readTarget = 0;
        blanks();
        const auto p = std::from_chars(at, end, readPosition);
        if (p.ec != std::errc() || !std::isfinite(readPosition)) return true;
        at = p.ptr;
        blanks();
        const auto t = std::from_chars(at, end, readTarget);
        if (t.ec != std::errc() || (readTarget != 0 && readTarget != 1)) return true;
        position = std::fmin(1.0, std::fmax(0.0, readPosition));
        target = readTarget;
        return true;
    }

    void Loaded() { Animate(position != target); }

    void Save(SCNHANDLE scn) const {
        SaveDefaultState(scn);
        // Shortest text that reads back as the same double, whatever the locale.
        char text[64];
        char* end = std::to_chars(text, text + sizeof text - 8, position).ptr;
        *end++ = ' ';
        *end++ = static_cast<char>('0' + target);
        *end = '\0';
        kapiWriteScenario_string(scn, "ANTENNA", text);
    }

    void Step() {
        if (position == target) return Animate(false);
        const double move = kapiGetSimStep() / SWING_TIME;
        position = target ? std::fmin(1.0, position + move) : std::fmax(0.0, position - move);
    }

    void ShowAntenna() {
        if (!visual) return;
        const float angle = static_cast<float>(position) * SWING_ANGLE;
        MeshgroupTransform(visual, {HINGE, HINGE_AXIS, angle - shown, ANTENNA_MESH, ANTENNA_GROUP, TRANSFORM_ROTATE});
        shown = angle;
    }

    void VisualCreated(VISUALHANDLE vis) {
        visual = vis;
        shown = 0;  // a new visual starts stowed
        ShowAntenna();
    }
    void VisualDestroyed(VISUALHANDLE vis) {
        if (vis == visual) visual = nullptr;
    }

    int Key(const char* keystate) {
        if (!(static_cast<unsigned char>(keystate[kelvane::keys::KEY_A]) & kelvane::keys::KEY_DOWN)) return 0;
        if (!kapiAcceptDelayedKey(kelvane::keys::KEY_A, 0.5)) return 1;
        target = 1 - target;
        Animate(true);
        return 1;
    }

    void Stop() { Animate(false); }

    // The host animates this vessel while it is registered, never twice over.
    void Animate(bool on) {
        if (on && !animating) RegisterAnimation();
        if (!on && animating) UnregisterAnimation();
        animating = on;
    }

    double position = 0;  // 0 stowed .. 1 deployed
    int target = 0;       // the end it swings to
    bool animating = false;
    VISUALHANDLE visual = nullptr;
    float shown = 0;      // the angle the visual shows
};

Probe* Of(VESSEL* v) { return static_cast<Probe*>(v); }

}  // namespace

VESSEL* kvcInit(VESSELHANDLE hVessel, int flightModel) { return new (std::nothrow) Probe(hVessel, flightModel); }

void kvcExit(VESSEL* vessel) {
    if (!vessel) return;
    Of(vessel)->Stop();
    delete Of(vessel);
}

void kvcSetClassCaps(VESSEL* vessel, SCNHANDLE) { Of(vessel)->SetClassCaps(); }

void kvcLoadState(VESSEL* vessel, SCNHANDLE scn, VESSELSTATUS* status) {
    char* line = nullptr;
    while (kapiReadScenario_nextline(scn, line))
        if (!Of(vessel)->LoadLine(line)) vessel->ParseScenarioLine(line, status);
    Of(vessel)->Loaded();
}

void kvcSaveState(VESSEL* vessel, SCNHANDLE scn) { Of(vessel)->Save(scn); }
void kvcTimestep(VESSEL* vessel, double) { Of(vessel)->Step(); }
void kvcAnimate(VESSEL* vessel, double) { Of(vessel)->ShowAntenna(); }
void kvcVisualCreated(VESSEL* vessel, VISUALHANDLE vis, int) { Of(vessel)->VisualCreated(vis); }
void kvcVisualDestroyed(VESSEL* vessel, VISUALHANDLE vis, int) { Of(vessel)->VisualDestroyed(vis); }
int kvcConsumeKey(VESSEL* vessel, const char* keystate) { return Of(vessel)->Key(keystate); }
