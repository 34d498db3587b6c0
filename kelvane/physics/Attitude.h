// A vessel's orientation angles (a, b, c) and its rotation Rx(a)·Ry(b)·Rz(c),
// the host's frame convention (standin/Frame.h).
#pragma once

#include "kelvane/physics/Vector.h"

namespace kelvane {

Mat3 RotationOfAngles(const VECTOR3& orient);
/// The angles of a rotation; b in [-pi/2, pi/2]. Where b is ±pi/2 the third
/// angle is 0 and the first takes the whole turn about the common axis.
VECTOR3 AnglesOfRotation(const Mat3& r);
/// Rotation by `angle` (rad) about the unit axis.
Mat3 RotationAbout(const VECTOR3& axis, double angle);
/// Squares up a rotation that rounding moved off (Gram-Schmidt on z, then y).
void Orthonormalize(Mat3& r);

}  // namespace kelvane
