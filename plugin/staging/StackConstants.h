// Masses, drag, touchdown points and mesh offsets of the stack (kg, m, m^2).
// Shared by the configurations, the booster burn, the separations and the gear.
#pragma once

#include "host/KelvaneApi.h"

namespace corvanta {

inline constexpr double SHUTTLE_EMPTY_MASS = 104326;
/// The shuttle's own propellant; counted as dry mass while the tank is attached.
inline constexpr double SHUTTLE_PROPELLANT_MASS = 20000;
inline constexpr double TANK_EMPTY_MASS = 35425;
inline constexpr double TANK_PROPELLANT_MASS = 719115;
inline constexpr double SRB_PROPELLANT_MASS = 502126;  ///< one full booster
inline constexpr double SRB_EMPTY_MASS = 87543;        ///< one booster

/// Drag coefficients in the argument order of VESSEL::SetCW.
struct DragCoefficients {
    double zPos, zNeg, x, y;
};
inline constexpr DragCoefficients SHUTTLE_CW = {0.2, 0.5, 1.5, 1.5};
inline constexpr VECTOR3 SHUTTLE_CROSS_SECTIONS = {234.8, 389.1, 68.2};
/// Added to the shuttle's drag and cross sections with the gear fully extended.
inline constexpr DragCoefficients GEAR_CW_DELTA = {0.1, 0.1, 0.2, 0.2};
inline constexpr VECTOR3 GEAR_CS_DELTA = {10, 0, 3};

struct TouchdownPoints {
    VECTOR3 pt1, pt2, pt3;
};
inline constexpr TouchdownPoints STACK_TOUCHDOWN = {{0, -10, -53.3}, {-7, 7, -53.3}, {7, 7, -53.3}};
inline constexpr TouchdownPoints GEAR_DOWN_TOUCHDOWN = {{0, -4, 17}, {-3.96, -5, -4.3}, {3.96, -5, -4.3}};
inline constexpr TouchdownPoints GEAR_UP_TOUCHDOWN = {{0, -2.5, 14}, {-8, -2.8, -9}, {8, -2.8, -9}};

// Mesh offsets in the vessel frame.
inline constexpr VECTOR3 PAD_SHUTTLE_OFS = {0, 6.22, -7.795};  ///< pad and boost
inline constexpr VECTOR3 PAD_TANK_OFS = {0, -1.91, 5.72};
inline constexpr VECTOR3 PAD_SRB1_OFS = {6.8, -1.91, -5.68};
inline constexpr VECTOR3 PAD_SRB2_OFS = {-6.8, -1.91, -5.68};
inline constexpr VECTOR3 TANKCFG_SHUTTLE_OFS = {0, 5.79, -9.185};  ///< shuttle with tank
inline constexpr VECTOR3 TANKCFG_TANK_OFS = {0, -2.34, 4.33};
inline constexpr VECTOR3 SHUTTLE_OFS = {0, 0, 0};  ///< shuttle alone

/// A docking port in the argument order of VESSEL::SetDockParams.
struct DockPort {
    VECTOR3 pos, dir, rot;
};
inline constexpr DockPort STACK_DOCK = {{0, -0.8, 9.5}, {0, 0, 1}, {0, 1, 0}};
/// The shuttle's own port; the EVA vessel is placed at its position.
inline constexpr DockPort SHUTTLE_DOCK = {{0, 2.44, 10.44}, {0, 1, 0}, {0, 0, -1}};

}  // namespace corvanta
