// A vessel's orientation angles (a, b, c) and its rotation Rx(a)·Ry(b)·Rz(c),
// the host's frame convention (standin/Frame.h).
#pragma once

#include "kelvane/physics/Vector.h"

namespace kelvane {

using standin::AnglesOfRotation;
using standin::RotationOfAngles;
/// Rotation by `angle` (rad) about the unit axis.
Mat3 RotationAbout(const VECTOR3& axis, double angle);
/// Squares up a rotation that rounding moved off (Gram-Schmidt on z, then y).
void Orthonormalize(Mat3& r);

}  // namespace kelvane
