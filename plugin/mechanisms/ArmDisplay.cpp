// Posing the arm on the visual: the shuttle mesh's arm groups, the EVA
// platform and the grappled payload, all turned about the same joints.
#include "layout/EvaPlatformMesh.h"
#include "mechanisms/ArmJoints.h"
#include "mechanisms/MeshRotation.h"
#include "module/Vec.h"

#include <utility>

namespace corvanta {

namespace {

enum class ArmSense { Apply, Undo };

/// A mesh that rides on the arm's tip.
struct ArmMesh {
    int mesh;
    VECTOR3 origin;  ///< the mesh's origin in the shuttle mesh's frame
    int tipGroups;   ///< groups 0..tipGroups-1, more than 0
};

// Apply turns tip to base, so each rotation acts on the pose left by the
// joints beyond it; Undo turns back base to tip by the negated angles.
constexpr int JointAt(ArmSense sense, int k) {
    return sense == ArmSense::Apply ? ARM_APPLY_ORDER[k] : ARM_APPLY_ORDER[ARM_JOINT_COUNT - 1 - k];
}

template <ArmSense Sense>
float JointAngle(const ShuttleVessel& s, int j) {
    return static_cast<float>(Sense == ArmSense::Apply ? s.armAngle[j] : -s.armAngle[j]);
}

/// The k-th joint on the shuttle mesh, whose origin is the frame's own: the
/// joint's point as it stands, and its own groups.
template <ArmSense Sense, int K>
void PoseShuttleJoint(const ShuttleVessel& s, MESHGROUP_TRANSFORM& mt) {
    constexpr int j = JointAt(Sense, K);
    constexpr const ArmJoint& joint = ARM_JOINTS[j];
    mt.ref = joint.ref;
    mt.axis = joint.axis;
    mt.angle = JointAngle<Sense>(s, j);
    RotateGroups(s, mt, joint.firstGroup, joint.lastGroup);
}

/// The shuttle mesh, unrolled over the joints at compile time: a moving arm
/// poses it twice a frame.
template <ArmSense Sense, int... K>
void PoseShuttleMesh(const ShuttleVessel& s, std::integer_sequence<int, K...>) {
    MESHGROUP_TRANSFORM mt{{0, 0, 0}, {0, 0, 0}, 0, 0, 0, TRANSFORM_ROTATE};
    (PoseShuttleJoint<Sense, K>(s, mt), ...);
}

/// A mesh on the tip: all its groups turn with every joint, about the joint's
/// point in the mesh's own frame.
template <ArmSense Sense>
void PoseTipMesh(const ShuttleVessel& s, const ArmMesh& m) {
    MESHGROUP_TRANSFORM mt{{0, 0, 0}, {0, 0, 0}, 0, m.mesh, 0, TRANSFORM_ROTATE};
    for (int k = 0; k < ARM_JOINT_COUNT; ++k) {
        const int j = JointAt(Sense, k);
        const ArmJoint& joint = ARM_JOINTS[j];
        mt.ref = Sub(joint.ref, m.origin);
        mt.axis = joint.axis;
        mt.angle = JointAngle<Sense>(s, j);
        RotateGroups(s, mt, 0, m.tipGroups - 1);
    }
}

// Mesh indices follow the build order: shuttle, platform when mounted, payload.
template <ArmSense Sense>
void PoseArm(const ShuttleVessel& s) {
    if (!s.visual) return;
    PoseShuttleMesh<Sense>(s, std::make_integer_sequence<int, ARM_JOINT_COUNT>{});
    if (s.evaPlatform) PoseTipMesh<Sense>(s, {1, EVA_PLATFORM_POS, EVA_PLATFORM_GROUPS});
    if (s.satGrappled && !s.satJettisoned && s.satMeshGroups > 0)
        PoseTipMesh<Sense>(s, {s.evaPlatform ? 2 : 1, s.satOffset, s.satMeshGroups});
}

}  // namespace

void ShuttleVessel::ApplyArmTransforms() { PoseArm<ArmSense::Apply>(*this); }
void ShuttleVessel::UndoArmTransforms() { PoseArm<ArmSense::Undo>(*this); }

// The joint angle changes only here, by single-precision increments, between
// an undo at the old angles and a pose at the new ones.
void ShowArmMotion(ShuttleVessel& s) {
    if (s.armProc == s.armProcShown) return;
    const float f = static_cast<float>(s.armProc - s.armProcShown);
    s.UndoArmTransforms();
    s.armAngle[s.armJoint] += static_cast<double>(f);
    s.ApplyArmTransforms();
    s.armProcShown = s.armProc;
}

}  // namespace corvanta
