// A path the host's physics carries a body along without writing its state
// at every step (a coasting body's two-body arc): the body's position and
// velocity are worked out from it when someone reads them (KvObject::Pos).
#pragma once

#include "host/KelvaneApi.h"

namespace standin {

class MotionPath {
public:
    /// The position and velocity on the path where the body is now.
    virtual void At(VECTOR3& pos, VECTOR3& vel) const = 0;

protected:
    ~MotionPath() = default;
};

}  // namespace standin
