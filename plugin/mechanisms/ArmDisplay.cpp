// Posing the arm on the visual: the shuttle mesh's arm groups, the EVA
// platform and the grappled payload, all turned about the same joints.
#include "base/Vec.h"
#include "mechanisms/Arm.h"
#include "mechanisms/EvaPlatformMesh.h"

namespace corvanta {

namespace {

enum class ArmSense { Apply, Undo };

/// A mesh the joints turn.
struct ArmMesh {
    int mesh;
    VECTOR3 origin;  ///< the mesh's origin in the shuttle mesh's frame
    int tipGroups;   ///< a mesh on the tip: its groups 0..tipGroups-1 turn with every joint;
                     ///< 0 for the shuttle mesh, where each joint turns its own groups
};

// Apply turns tip to base, so each rotation acts on the pose left by the
// joints beyond it; Undo turns back base to tip by the negated angles.
void PoseMesh(const ShuttleVisual& visual, const double (&angle)[ARM_JOINT_COUNT], const ArmMesh& m,
              ArmSense sense) {
    MESHGROUP_TRANSFORM mt{{0, 0, 0}, {0, 0, 0}, 0, m.mesh, 0, TRANSFORM_ROTATE};
    for (int k = 0; k < ARM_JOINT_COUNT; ++k) {
        const int j = sense == ArmSense::Apply ? ARM_APPLY_ORDER[k] : ARM_APPLY_ORDER[ARM_JOINT_COUNT - 1 - k];
        const ArmJoint& joint = ARM_JOINTS[j];
        mt.ref = Sub(joint.ref, m.origin);
        mt.axis = joint.axis;
        mt.angle = static_cast<float>(sense == ArmSense::Apply ? angle[j] : -angle[j]);
        if (m.tipGroups > 0)
            visual.RotateGroups(mt, 0, m.tipGroups - 1);
        else
            visual.RotateGroups(mt, joint.firstGroup, joint.lastGroup);
    }
}

// Mesh indices follow the build order: shuttle, platform when mounted, payload.
void PoseArm(const ShuttleVisual& visual, const double (&angle)[ARM_JOINT_COUNT], bool evaPlatform,
             const Payload& payload, ArmSense sense) {
    PoseMesh(visual, angle, {0, {0, 0, 0}, 0}, sense);
    if (evaPlatform) PoseMesh(visual, angle, {1, EVA_PLATFORM_POS, EVA_PLATFORM_GROUPS}, sense);
    if (payload.grappled && !payload.jettisoned && payload.meshGroups > 0)
        PoseMesh(visual, angle, {evaPlatform ? 2 : 1, payload.offset, payload.meshGroups}, sense);
}

}  // namespace

void Arm::ApplyArmTransforms() const { PoseArm(visual_, angle, evaPlatform, payload_, ArmSense::Apply); }
void Arm::UndoArmTransforms() const { PoseArm(visual_, angle, evaPlatform, payload_, ArmSense::Undo); }

// The joint angle changes only here, by single-precision increments, between
// an undo at the old angles and a pose at the new ones.
void Arm::ShowArmMotion() {
    if (proc == procShown) return;
    const float f = static_cast<float>(proc - procShown);
    UndoArmTransforms();
    angle[joint] += static_cast<double>(f);
    ApplyArmTransforms();
    procShown = proc;
}

}  // namespace corvanta
