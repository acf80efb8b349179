#include "animation/pose_stream.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "animation/rig_blob_test_builder.h"
#include "services/logging/log_report.h"

namespace orrery {
namespace {

int g_prepared = 0;
void CountPrepare(const StreamContext*) { ++g_prepared; }
int g_applied = 0;
void CountApply(const StreamContext*) { ++g_applied; }
int g_rebuilt = 0;
void CountRebuild(const StreamContext*) { ++g_rebuilt; }
void FixedGoalPosition(const StreamContext*, int32_t goal, Vector3f* out) { *out = {float(goal), 5, 6}; }

// The engine's own hooks, the stream services counted.
PoseStreamHooks CountingHooks() {
    PoseStreamHooks hooks = PoseStream_EngineHooks();
    hooks.prepare = &CountPrepare;
    hooks.rebuildRig = &CountRebuild;
    hooks.goalPosition = &FixedGoalPosition;
    hooks.applyRig = &CountApply;
    return hooks;
}

// A chain of three bones: 0 and 2 mapped by the rig, 1 not.
class PoseStreamTest : public ::testing::Test {
protected:
    PoseStreamTest() : hooks_(g_poseStreamHooks, CountingHooks()) {
        RigBlobSpec spec;
        spec.mapping = {0, kRigNoBone, 5};
        spec.parents = {-1, 0, 1};
        blob = RigBlob_Build(spec);
        skeleton = {blob.data(), blob.size(), 0, 1, 3};
        block.recordsOffset = reinterpret_cast<uint8_t*>(trs) - reinterpret_cast<uint8_t*>(&block.recordsOffset);
        for (BoneTRS& r : trs) r = {{1, 2, 3, 0}, {0, 0, 0, 2}, {1, 1, 1, 0}};
        pose.trsBlock = &block;
        pose.boneMasks = masks;
        pose.rigPrepared = 1;
        context.skeleton = &skeleton;
        context.output = &outputSlot;
        context.localPose = &pose;
        context.input = &input;
    }

    std::vector<uint8_t> blob;
    SkeletonDescription skeleton{};
    BoneTRSBlock block{};
    BoneTRS trs[3]{};
    BoneMask masks[3]{};
    LocalPoseState pose{};
    ValueBlock values{};
    RootMotionRecord motion{};
    StreamOutput output{&values, nullptr, &motion, 0, nullptr, nullptr, 0};
    StreamOutput* outputSlot = &output;
    float step = 0.25f;
    StreamInput input{&step, 0};
    StreamContext context{};
    ScopedHooks<PoseStreamHooks> hooks_;
};

TEST_F(PoseStreamTest, LocalWritesSetTheirLaneAndMarkMappedBones) {
    struct Case {
        int32_t bone;
        int lane;
        uint8_t poseModified;
    } cases[] = {{0, 1, 1}, {1, 0, 0}, {2, 2, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bone);
        output.poseModified = 0;
        pose.rigPrepared = 1;
        masks[c.bone] = {{0, 0, 0, 7}};
        const BoneRef bone{0, c.bone};
        const Vector3f v{4, 5, 6};
        const Quaternionf q{0, 0, 1, 0};
        if (c.lane == 0) Bone_SetLocalPosition(&bone, &context, &v);
        if (c.lane == 1) Bone_SetLocalRotation(&bone, &context, &q);
        if (c.lane == 2) Bone_SetLocalScale(&bone, &context, &v);
        for (int lane = 0; lane < 3; ++lane) EXPECT_EQ(masks[c.bone].lanes[lane], lane == c.lane ? 1u : 0u);
        EXPECT_EQ(masks[c.bone].lanes[3], 7u);
        EXPECT_EQ(Bone_IsPositionWritten(&bone, &context), c.lane == 0);
        EXPECT_EQ(Bone_IsRotationWritten(&bone, &context), c.lane == 1);
        EXPECT_EQ(Bone_IsScaleWritten(&bone, &context), c.lane == 2);
        EXPECT_EQ(output.poseModified, c.poseModified);
        EXPECT_EQ(pose.rigPrepared, c.poseModified ? 0 : 1);
    }
    EXPECT_EQ(trs[1].position[2], 6.0f);
    EXPECT_EQ(trs[2].scale[3], 0.0f);  // w stored 0

    // Without a rig nothing is marked.
    skeleton.rigEnabled = 0;
    output.poseModified = 0;
    const BoneRef bone{0, 0};
    const Vector3f v{1, 1, 1};
    Bone_SetLocalPosition(&bone, &context, &v);
    EXPECT_EQ(output.poseModified, 0);
}

TEST_F(PoseStreamTest, ReadsPrepareTheStreamAndNormaliseRotations) {
    g_prepared = 0;
    const BoneRef bone{0, 2};
    Vector3f p{}, s{};
    Quaternionf q{};
    Bone_GetLocalTRS(&bone, &context, &p, &q, &s);
    EXPECT_GE(g_prepared, 1);
    EXPECT_EQ(p.y, 2.0f);
    EXPECT_EQ(q.w, 1.0f);
    EXPECT_EQ(s.x, 1.0f);
    trs[2].rotation = {0, 0, 0, 0};
    Bone_GetLocalRotation(&bone, &context, &q);
    EXPECT_EQ(q.w, QuaternionFallback.w);
    EXPECT_TRUE(PoseStream_HasBone(&context, 2));
    EXPECT_FALSE(PoseStream_HasBone(&context, 3));
    EXPECT_FALSE(PoseStream_HasBone(&context, -1));
}

TEST_F(PoseStreamTest, RootVelocityScalesByTheRecordsFirstFloat) {
    motion = {2.0f, {}, {4, 6, 8, 0}};
    Vector3f v{};
    Stream_GetRootVelocity(&context, &v);  // the rig makes the stream usable
    EXPECT_EQ(v.x, 2.0f);
    EXPECT_EQ(v.z, 4.0f);
    const Vector3f set{1, 2, 3};
    Stream_SetRootVelocity(&context, &set);
    EXPECT_EQ(motion.value[1], 4.0f);
    EXPECT_EQ(motion.value[3], 0.0f);
    EXPECT_EQ(output.rootMotionWritten, 1);
    motion.scale = 0.0f;
    Stream_GetRootVelocity(&context, &v);
    EXPECT_EQ(v.x + v.y + v.z, 0.0f);
    EXPECT_EQ(Stream_GetStepValue(&context), 0.25f);
    EXPECT_EQ(Stream_AsRigStream(&context), &context);
}

TEST_F(PoseStreamTest, WithoutRootMotionOrRigTheRootIsLoggedAndZero) {
    skeleton.rigEnabled = 0;
    motion = {2.0f, {}, {4, 6, 8, 0}};
    LogCapture log;
    Vector3f v{9, 9, 9};
    Stream_GetRootVelocity(&context, &v);
    EXPECT_EQ(v.x + v.y + v.z, 0.0f);
    const Vector3f set{1, 2, 3};
    Stream_SetRootVelocity(&context, &set);
    EXPECT_EQ(motion.value[0], 4.0f);
    EXPECT_EQ(output.rootMotionWritten, 0);
    EXPECT_EQ(log.Count(), 2u);
    EXPECT_TRUE(log.Contains("neither root motion nor a rig"));
    EXPECT_EQ(Stream_AsRigStream(&context), nullptr);

    // With root motion the root record is read through the block's word 1.
    input.hasRootMotion = 1;
    float roots[8] = {0, 0, 0, 0, 7, 8, 9, 1};
    values.header[1] = reinterpret_cast<uint8_t*>(roots) - reinterpret_cast<uint8_t*>(&values.header[1]);
    skeleton.rootIndex = 1;
    Stream_GetRootPosition(&context, &v);
    EXPECT_EQ(v.x, 7.0f);
    EXPECT_EQ(v.z, 9.0f);
    skeleton.rootIndex = -1;
    Stream_GetRootPosition(&context, &v);
    EXPECT_EQ(v.x, 0.0f);
}

TEST_F(PoseStreamTest, RigWritesPrepareOnceAndReachTheMirror) {
    BodyPoseRecord body{};
    BodyPoseRecord mirror{};
    output.bodyPose = &body;
    output.mirrorBodyPose = &mirror;
    pose.rigPrepared = 0;
    pose.rigClean = 1;
    g_rebuilt = 0;
    const Vector3f p{1, 2, 3};
    Rig_SetBodyPosition(&context, &p);
    Rig_SetBodyPosition(&context, &p);
    EXPECT_EQ(g_rebuilt, 1);
    EXPECT_EQ(body.bodyPosition[2], 3.0f);
    EXPECT_EQ(mirror.bodyPosition[2], 3.0f);
    EXPECT_EQ(output.poseModified, 1);
    EXPECT_EQ(pose.rigClean, 0);

    // Groups 0..5 read the mirror and write both; the others only the body.
    const RigValueKey front{3, 1};
    const RigValueKey middle{7, 2};
    Rig_SetValue(&context, &front, 0.5f);
    Rig_SetValue(&context, &middle, 0.75f);
    EXPECT_EQ(body.groupA[13], 0.5f);
    EXPECT_EQ(mirror.groupA[13], 0.5f);
    EXPECT_EQ(body.groupB[6], 0.75f);
    EXPECT_EQ(mirror.groupB[6], 0.0f);
    mirror.groupA[13] = 0.25f;
    mirror.groupB[6] = 9.0f;
    EXPECT_EQ(Rig_GetValue(&context, &front), 0.25f);
    EXPECT_EQ(Rig_GetValue(&context, &middle), 0.75f);
    // Keys outside the arrays read 0 and store nothing.
    const BodyPoseRecord before = body;
    for (RigValueKey key : {RigValueKey{16, 0}, RigValueKey{-1, 0}, RigValueKey{15, 4}, RigValueKey{0, -1},
                            RigValueKey{5, 1 << 30}}) {
        EXPECT_EQ(Rig_GetValue(&context, &key), 0.0f);
        Rig_SetValue(&context, &key, 1.0f);
    }
    EXPECT_EQ(std::memcmp(&before, &body, sizeof body), 0);
}

TEST_F(PoseStreamTest, OverridingOneMemberOfAGoalFreezesTheOther) {
    BodyPoseRecord body{};
    body.goals[1].baseline = {0, 0, 0, 2};
    body.goals[2].baseline = {0, 2, 0, 0};
    output.bodyPose = &body;
    GoalTable goals{};
    pose.goals = &goals;
    const Vector3f p{7, 8, 9};
    Rig_SetGoalPosition(&context, 1, &p);
    EXPECT_EQ(goals.goalOverridden[1], 1);
    body.goals[1].baseline = {0, 0, 1, 0};  // later baseline changes no longer show
    Quaternionf q{};
    Rig_GetGoalRotation(&context, 1, &q);
    EXPECT_EQ(q.w, 1.0f);
    EXPECT_EQ(goals.goalPosition[1][0], 7.0f);

    const Quaternionf r{0, 0, 0, 3};
    Rig_SetGoalRotation(&context, 2, &r);
    EXPECT_EQ(goals.goalPosition[2][0], 2.0f);  // the engine's current position
    EXPECT_EQ(goals.goalPosition[2][1], 5.0f);
    Rig_GetGoalRotation(&context, 2, &q);
    EXPECT_EQ(q.w, 1.0f);
    Rig_GetGoalRotation(&context, 3, &q);  // never overridden: the baseline, a zero one normalised to the fallback
    EXPECT_EQ(q.w, QuaternionFallback.w);
    Rig_SetGoalPosition(&context, 4, &p);
    Rig_GetGoalRotation(&context, -1, &q);
    EXPECT_EQ(q.w, QuaternionFallback.w);
}

TEST_F(PoseStreamTest, GoalFloatsHintsAndLookAtLanes) {
    BodyPoseRecord body{};
    output.bodyPose = &body;
    GoalTable goals{};
    pose.goals = &goals;
    Rig_SetGoalPositionWeight(&context, 0, 0.1f);
    Rig_SetGoalRotationWeight(&context, 1, 0.2f);
    Rig_SetHintWeight(&context, 3, 0.3f);
    EXPECT_EQ(body.goals[0].positionWeight, 0.1f);
    EXPECT_EQ(Rig_GetGoalRotationWeight(&context, 1), 0.2f);
    EXPECT_EQ(Rig_GetHintWeight(&context, 3), 0.3f);
    EXPECT_EQ(Rig_GetGoalPositionWeight(&context, 4), 0.0f);
    Rig_SetHintWeight(&context, -1, 1.0f);  // outside 0..3: nothing stored

    const Vector3f hint{1, 2, 3};
    Rig_SetHintPosition(&context, 2, &hint);
    EXPECT_EQ(goals.hintSet[2], 1);
    EXPECT_EQ(body.goals[2].hint[1], 2.0f);
    EXPECT_EQ(body.goals[2].hint[3], 0.0f);

    // Each variant keeps the lanes it does not own.
    struct Case {
        void (*set)(const StreamContext*, float);
        uint32_t lanes;
    } cases[] = {{&Rig_SetLookAtWeight, kLookAtAllLanes},
                 {&Rig_SetLookAtBodyWeight, kLookAtBodyLanes},
                 {&Rig_SetLookAtHeadWeight, kLookAtHeadLanes},
                 {&Rig_SetLookAtHeadEyesWeight, kLookAtHeadEyesLanes}};
    for (const Case& c : cases) {
        for (float& w : body.lookAtWeights) w = -1.0f;
        c.set(&context, 0.5f);
        for (int lane = 0; lane < 4; ++lane)
            EXPECT_EQ(body.lookAtWeights[lane], (c.lanes >> lane) & 1 ? 0.5f : -1.0f) << c.lanes << " " << lane;
    }

    g_applied = 0;
    pose.rigPrepared = 1;
    Rig_Apply(&context);
    EXPECT_EQ(g_applied, 1);
    EXPECT_EQ(output.poseModified, 1);
    EXPECT_EQ(pose.rigPrepared, 0);
}

TEST_F(PoseStreamTest, WorldValuesComposeUpTheParentsAndSetBackIntoTheirSpace) {
    const float h = 0.70710678f;
    trs[0] = {{1, 0, 0, 0}, {0, 0, h, h}, {2, 2, 2, 0}};
    trs[1] = {{1, 0, 0, 0}, {0, 0, 0, 1}, {1, 1, 1, 0}};
    const BoneRef child{0, 1};
    Vector3f p{};
    Quaternionf q{};
    Bone_GetPositionRotation(&child, &context, &p, &q);
    EXPECT_NEAR(p.x, 1.0f, 1e-6f);
    EXPECT_NEAR(p.y, 2.0f, 1e-6f);
    EXPECT_NEAR(q.z, h, 1e-6f);

    const Vector3f world{1, 4, 0};
    Bone_SetPosition(&child, &context, &world);
    EXPECT_NEAR(trs[1].position[0], 2.0f, 1e-6f);
    EXPECT_NEAR(trs[1].position[1], 0.0f, 1e-6f);
    EXPECT_EQ(masks[1].lanes[0], 1u);
    Bone_GetPosition(&child, &context, &p);
    EXPECT_NEAR(p.y, 4.0f, 1e-6f);

    const Quaternionf identity{0, 0, 0, 1};
    Bone_SetRotation(&child, &context, &identity);
    EXPECT_NEAR(trs[1].rotation.z, -h, 1e-6f);
    EXPECT_NEAR(trs[1].rotation.w, h, 1e-6f);
    Bone_GetRotation(&child, &context, &q);
    EXPECT_NEAR(q.w, 1.0f, 1e-6f);

    // The root's world position is stored as it is.
    const BoneRef root{0, 0};
    Bone_SetPosition(&root, &context, &world);
    EXPECT_EQ(trs[0].position[1], 4.0f);

    // A cycle in the parent data ends after boneCount steps.
    RigBlobSpec cyclic;
    cyclic.parents = {1, 0, 1};
    const std::vector<uint8_t> loop = RigBlob_Build(cyclic);
    skeleton.blob = loop.data();
    skeleton.blobSize = loop.size();
    Bone_GetPosition(&child, &context, &p);
    EXPECT_TRUE(std::isfinite(p.x));
}

}  // namespace
}  // namespace orrery
