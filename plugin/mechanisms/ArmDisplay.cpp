// Posing the arm on the visual: the shuttle mesh's arm groups, the EVA
// platform and the grappled payload, all turned about the same joints.
#include "layout/EvaPlatformMesh.h"
#include "mechanisms/ArmJoints.h"
#include "mechanisms/MeshRotation.h"
#include "module/Vec.h"

namespace corvanta {

namespace {

enum class ArmSense { Apply, Undo };

/// One mesh that rides on the arm. A mesh that rides on the tip turns all its
/// groups with every joint; the shuttle mesh turns each joint's own groups.
struct ArmMesh {
    int mesh;
    VECTOR3 origin;  ///< the mesh's origin in the shuttle mesh's frame
    int tipGroups;   ///< groups 0..tipGroups-1 ride on the tip; 0 for the shuttle mesh
};

// Apply turns tip to base, so each rotation acts on the pose left by the
// joints beyond it; Undo turns back base to tip by the negated angles.
void PoseArmMesh(const ShuttleVessel& s, const ArmMesh& m, ArmSense sense) {
    MESHGROUP_TRANSFORM mt{{0, 0, 0}, {0, 0, 0}, 0, m.mesh, 0, TRANSFORM_ROTATE};
    for (int k = 0; k < ARM_JOINT_COUNT; ++k) {
        const int j = sense == ArmSense::Apply ? ARM_APPLY_ORDER[k] : ARM_APPLY_ORDER[ARM_JOINT_COUNT - 1 - k];
        const ArmJoint& joint = ARM_JOINTS[j];
        mt.ref = Sub(joint.ref, m.origin);
        mt.axis = joint.axis;
        mt.angle = static_cast<float>(sense == ArmSense::Apply ? s.armAngle[j] : -s.armAngle[j]);
        if (m.tipGroups > 0)
            RotateGroups(s, mt, 0, m.tipGroups - 1);
        else
            RotateGroups(s, mt, joint.firstGroup, joint.lastGroup);
    }
}

// Mesh indices follow the build order: shuttle, platform when mounted, payload.
void PoseArm(const ShuttleVessel& s, ArmSense sense) {
    if (!s.visual) return;
    PoseArmMesh(s, {0, {0, 0, 0}, 0}, sense);
    if (s.evaPlatform) PoseArmMesh(s, {1, EVA_PLATFORM_POS, EVA_PLATFORM_GROUPS}, sense);
    if (s.satGrappled && !s.satJettisoned && s.satMeshGroups > 0)
        PoseArmMesh(s, {s.evaPlatform ? 2 : 1, s.satOffset, s.satMeshGroups}, sense);
}

}  // namespace

void ShuttleVessel::ApplyArmTransforms() { PoseArm(*this, ArmSense::Apply); }
void ShuttleVessel::UndoArmTransforms() { PoseArm(*this, ArmSense::Undo); }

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
