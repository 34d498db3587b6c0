// The four bodies one vessel of the class stands for in turn. Each set-up is
// a fixed sequence of host calls, clears and rebuilds the visuals, and
// records the configuration last.
#include "base/Vec.h"
#include "layout/LiftCurve.h"
#include "staging/StackConstants.h"
#include "staging/StackMass.h"
#include "staging/Staging.h"

namespace corvanta {
namespace {

constexpr double MAIN_ISP = 5000;          // m/s, stack and shuttle alike
constexpr double STACK_RCS_THRUST = 50000;  // N

/// What sets the full stack apart from the shuttle with its tank.
struct StackBody {
    double size;         // m
    double mainThrust;   // N
    VECTOR3 crossSections;
    VECTOR3 pmi;
};
constexpr StackBody PAD_BODY = {30, 5005956, {687.4, 849.5, 189.4}, {179.1, 176.8, 29.3}};
constexpr StackBody TANK_BODY = {28.8, 6274122, {646.1, 603, 141.5}, {173.3, 161, 24}};

constexpr double STACK_COG_ELEV = 53.3;
constexpr double STACK_WING_ASPECT = 0.7;
constexpr double STACK_WING_EFFECTIVENESS = 2.5;
constexpr VECTOR3 STACK_ROT_DRAG = {0.7, 0.1, 0.3};
constexpr double STACK_TRIM_SCALE = 0.05;

constexpr double SHUTTLE_SIZE = 19.6;
constexpr double SHUTTLE_MAIN_THRUST = 53400;  // N
constexpr double SHUTTLE_RCS_THRUST = 7740;    // N
constexpr VECTOR3 SHUTTLE_PMI = {78.2, 82.1, 10.7};
constexpr double SHUTTLE_COG_ELEV = 8;
constexpr double SHUTTLE_PITCH_MOMENT_SCALE = 1e-05;
constexpr double SHUTTLE_BANK_MOMENT_SCALE = 2e-05;
constexpr VECTOR3 SHUTTLE_ROT_DRAG = {0.5, 1, 1};

void SetDrag(const VESSEL& v, const DragCoefficients& cw) { v.SetCW(cw.zPos, cw.zNeg, cw.x, cw.y); }
void SetTouchdown(const VESSEL& v, const TouchdownPoints& td) { v.SetTouchdownPoints(td.pt1, td.pt2, td.pt3); }
void SetDock(const VESSEL& v, const DockPort& port) { v.SetDockParams(port.pos, port.dir, port.rot); }

DragCoefficients GearDownDrag() {
    return {SHUTTLE_CW.zPos + GEAR_CW_DELTA.zPos, SHUTTLE_CW.zNeg + GEAR_CW_DELTA.zNeg, SHUTTLE_CW.x + GEAR_CW_DELTA.x,
            SHUTTLE_CW.y + GEAR_CW_DELTA.y};
}

// Both stacks share this run of calls, from the thrust groups to the
// touchdown points; groups 1 and 2 carry no thrust in the stack.
void ApplyStackBody(const VESSEL& v, const StackBody& body) {
    v.SetMaxThrust(ENGINE_MAIN, body.mainThrust);
    v.SetMaxThrust(ENGINE_RETRO, 0);
    v.SetMaxThrust(ENGINE_HOVER, 0);
    v.SetMaxThrust(ENGINE_ATTITUDE, STACK_RCS_THRUST);
    v.SetCOG_elev(STACK_COG_ELEV);
    SetDrag(v, SHUTTLE_CW);
    v.SetWingAspect(STACK_WING_ASPECT);
    v.SetWingEffectiveness(STACK_WING_EFFECTIVENESS);
    v.SetCrossSections(body.crossSections);
    v.SetRotDrag(STACK_ROT_DRAG);
    v.SetPMI(body.pmi);
    v.SetTrimScale(STACK_TRIM_SCALE);
    v.SetLiftCoeffFunc(nullptr);
    SetDock(v, STACK_DOCK);
    SetTouchdown(v, STACK_TOUCHDOWN);
}

}  // namespace

void Staging::SetPadConfig() {
    const VESSEL& v = vessel_;
    v.SetSize(PAD_BODY.size);
    v.SetEmptyMass(StackEmptyMass(1));
    v.SetMaxFuelMass(TANK_PROPELLANT_MASS);  // the level stays whatever the host holds
    v.SetISP(MAIN_ISP);
    ApplyStackBody(v, PAD_BODY);
    thrustMod = v.GetMainThrustModPtr();
    RebuildVisuals(ConfigPad);
    config = ConfigPad;
}

void Staging::EnterBoostConfig(double ignitionTime) {
    SetPadConfig();
    srbIgnitionTime = ignitionTime;
    config = ConfigBoost;
}

// Propellant capacity, level and specific impulse carry over from the stack.
void Staging::SetTankConfig() {
    const VESSEL& v = vessel_;
    v.SetSize(TANK_BODY.size);
    v.SetEmptyMass(TankStackEmptyMass());
    ApplyStackBody(v, TANK_BODY);
    RebuildVisuals(ConfigTank);
    config = ConfigTank;
}

// Groups 1 and 2, wing aspect, wing effectiveness and trim keep the values
// of the stack before.
void Staging::SetShuttleConfig() {
    const VESSEL& v = vessel_;
    v.SetSize(SHUTTLE_SIZE);
    v.SetEmptyMass(SHUTTLE_EMPTY_MASS);
    v.SetMaxFuelMass(SHUTTLE_PROPELLANT_MASS);
    if (!payload_.jettisoned) v.SetFuelMass(SHUTTLE_PROPELLANT_MASS);
    v.SetMaxThrust(ENGINE_MAIN, SHUTTLE_MAIN_THRUST);
    v.SetISP(MAIN_ISP);
    v.SetMaxThrust(ENGINE_ATTITUDE, SHUTTLE_RCS_THRUST);
    v.SetPMI(SHUTTLE_PMI);
    SetDrag(v, SHUTTLE_CW);
    v.SetCrossSections(SHUTTLE_CROSS_SECTIONS);
    v.SetCOG_elev(SHUTTLE_COG_ELEV);
    const bool gearDown = gear_.status == MechOpen;  // a gear in motion counts as up
    SetTouchdown(v, gearDown ? GEAR_DOWN_TOUCHDOWN : GEAR_UP_TOUCHDOWN);
    v.SetLiftCoeffFunc(LiftCoeff);
    if (v.GetFlightModel() >= 1) {
        v.SetPitchMomentScale(SHUTTLE_PITCH_MOMENT_SCALE);
        v.SetBankMomentScale(SHUTTLE_BANK_MOMENT_SCALE);
        if (gearDown) {
            SetDrag(v, GearDownDrag());
            v.SetCrossSections(Add(SHUTTLE_CROSS_SECTIONS, GEAR_CS_DELTA));
        }
    }
    v.SetRotDrag(SHUTTLE_ROT_DRAG);
    SetDock(v, SHUTTLE_DOCK);
    RebuildVisuals(ConfigShuttle);
    config = ConfigShuttle;
}

}  // namespace corvanta
