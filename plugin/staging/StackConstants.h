// Masses, drag, touchdown points and mesh offsets of the stack (kg, m, m^2).
// Shared by the configurations, their visuals, the booster burn and the separations.
#pragma once

#include "host/KelvaneApi.h"
#include "mechanisms/GearGeometry.h"

namespace corvanta {

inline constexpr double SHUTTLE_EMPTY_MASS = 104326;
/// The shuttle's own propellant; counted as dry mass while the tank is attached.
inline constexpr double SHUTTLE_PROPELLANT_MASS = 20000;
inline constexpr double TANK_EMPTY_MASS = 35425;
inline constexpr double TANK_PROPELLANT_MASS = 719115;
inline constexpr double SRB_PROPELLANT_MASS = 502126;  ///< one full booster
inline constexpr double SRB_EMPTY_MASS = 87543;        ///< one booster

inline constexpr DragCoefficients SHUTTLE_CW = {0.2, 0.5, 1.5, 1.5};
inline constexpr VECTOR3 SHUTTLE_CROSS_SECTIONS = {234.8, 389.1, 68.2};

inline constexpr TouchdownPoints STACK_TOUCHDOWN = {{0, -10, -53.3}, {-7, 7, -53.3}, {7, 7, -53.3}};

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
