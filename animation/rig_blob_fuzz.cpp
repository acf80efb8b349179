// Rig blobs come from loaded assets and may be truncated or corrupt: every
// accessor over random and mutated blobs must answer its default without
// reading or writing outside the bytes. The copy has the input's exact size,
// so a read past the end is caught.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "animation/rig_description.h"

using namespace orrery;

namespace {

int32_t g_boneId = 0;
int32_t FuzzedBone(const RigAsset*) { return g_boneId; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool installed = [] {
        RigAssetHooks hooks = RigAsset_EngineHooks();
        hooks.lookupBoneId = &FuzzedBone;
        RigAsset_InstallHooks(hooks);
        return true;
    }();
    (void)installed;
    RigAsset asset(1);
    RigAsset_AssignBlob(&asset, data, size);
    volatile float sink = 0.0f;
    for (int32_t bone : {-1, 0, 1, 3, 7, 54, 55}) {
        g_boneId = bone;
        sink = sink + RigAsset_GetBoneValue(&asset);
        Quaternionf q{};
        RigAsset_GetRotationA(&asset, &q);
        RigAsset_GetRotationB(&asset, &q);
        Vector3f v{};
        RigAsset_GetVectorC(&asset, &v);
        sink = sink + q.w + v.x;
        RigAsset_QueryRotationA(&asset, bone, &q);
        RigAsset_QueryRotationB(&asset, bone, &q);
        sink = sink + q.w + RigAsset_QueryValue(&asset, bone);
    }
    sink = sink + (RigAsset_HasBones(&asset) ? 1.0f : 0.0f);
    for (uint32_t kind : {0u, 6u, 7u}) RigAsset_SetSetting(&asset, kind, 1.0f);

    const SkeletonDescription skeleton{asset.rigBlob, size, 0, 1, 0};
    GoalTable goals{};
    LocalPoseState pose{};
    pose.goals = &goals;
    StreamContext context{};
    context.skeleton = &skeleton;
    context.localPose = &pose;
    sink = sink + Stream_GetRigScale(&context) + Stream_GetSideValue(&context, true) +
           Stream_GetSideValue(&context, false);
    Rig_ResetPose(&context);
    if (pose.rigClean != 1) std::abort();
    return 0;
}
