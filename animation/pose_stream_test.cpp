/*
 * Exercises the pose stream and the rig calls against a small in-memory skeleton whose memory the
 * test owns, so each call's effect can be read straight from the arrays. The fixture wires a
 * context to three bones, their masks, a root motion record and an output, and installs the
 * engine's hooks with four services replaced by counters or a fixed answer. Tests then write
 * through the bone or rig functions and check the stored values, the written lanes and the flags
 * poseModified and rigPrepared. Where forwarding itself is under test, a second set of hooks
 * records what arrived.
 */
#include "animation/pose_stream.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "animation/rig_blob_test_builder.h"
#include "services/logging/log_report.h"

namespace orrery {
namespace {

// Hooks are plain function pointers and cannot carry state, so the counts live in globals. The
// fixture does not reset them: a test that checks a count has to zero it first.
int g_prepared = 0;
void CountPrepare(const StreamContext*) { ++g_prepared; }
int g_applied = 0;
void CountApply(const StreamContext*) { ++g_applied; }
int g_rebuilt = 0;
void CountRebuild(const StreamContext*) { ++g_rebuilt; }
// The goal index becomes x, so an answer for the wrong goal shows in the value: goal 2 gives (2,
// 5, 6).
void FixedGoalPosition(const StreamContext*, int32_t goal, Vector3f* out) { *out = {float(goal), 5, 6}; }

// The engine's own hooks, the stream services counted.
PoseStreamHooks CountingHooks() {
    // Starts from the full engine set so that the hooks not replaced below, such as the world
    // conversions and rig queries, run their real code.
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
        // One entry per bone. The value 5 for bone 2 differs from its index, so being mapped is
        // not confused with being mapped to itself.
        spec.mapping = {0, kRigNoBone, 5};
        spec.parents = {-1, 0, 1};
        blob = RigBlob_Build(spec);
        // The description points into blob's storage, so the vector must not be resized or
        // reassigned while the context is in use.
        skeleton = {blob.data(), blob.size(), 0, 1, 3};
        // The offset counts from the address of recordsOffset itself. It stays right because block
        // and trs are members of the same fixture object.
        block.recordsOffset = reinterpret_cast<uint8_t*>(trs) - reinterpret_cast<uint8_t*>(&block.recordsOffset);
        // The rotation is an identity of length 2: a getter that normalises returns w 1, one that
        // copies returns w 2.
        for (BoneTRS& r : trs) r = {{1, 2, 3, 0}, {0, 0, 0, 2}, {1, 1, 1, 0}};
        pose.trsBlock = &block;
        pose.boneMasks = masks;
        pose.rigPrepared = 1;
        context.skeleton = &skeleton;
        // The context holds the address of a pointer to the output, so the slot has to be a member
        // that lives as long as the context.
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
    // Declared last, so it is destroyed first, while the data the hooks may reach through the
    // context still exists.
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
        // Clears the three written lanes and puts 7 in the fourth, which shows whether a setter
        // touches its own lane only or overwrites the whole mask.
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
        // A write to a mapped bone makes the rig state stale, so rigPrepared drops to 0; bone 1
        // leaves it at 1.
        EXPECT_EQ(pose.rigPrepared, c.poseModified ? 0 : 1);
    }
    EXPECT_EQ(trs[1].position[2], 6.0f);
    EXPECT_EQ(trs[2].scale[3], 0.0f);  // w stored 0

    // Without a rig nothing is marked.
    skeleton.rigEnabled = 0;
    output.poseModified = 0;
    // Bone 0 is mapped, so only the disabled rig can explain why poseModified stays 0 here.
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
    // Only a lower bound: reading three members through one call may prepare the stream more than
    // once.
    EXPECT_GE(g_prepared, 1);
    EXPECT_EQ(p.y, 2.0f);
    EXPECT_EQ(q.w, 1.0f);
    EXPECT_EQ(s.x, 1.0f);
    // A zero quaternion has no length to divide by, so the getter must return the fallback instead
    // of NaN.
    trs[2].rotation = {0, 0, 0, 0};
    Bone_GetLocalRotation(&bone, &context, &q);
    EXPECT_EQ(q.w, QuaternionFallback.w);
    EXPECT_TRUE(PoseStream_HasBone(&context, 2));
    // With three bones, 3 is the first index past the end, and a negative index must not pass as a
    // large unsigned one.
    EXPECT_FALSE(PoseStream_HasBone(&context, 3));
    EXPECT_FALSE(PoseStream_HasBone(&context, -1));
}

TEST_F(PoseStreamTest, RootVelocityScalesByTheRecordsFirstFloat) {
    // Reading divides by the scale and writing multiplies by it: the stored (4, 6, 8) reads as (2,
    // 3, 4), and writing (1, 2, 3) stores (2, 4, 6).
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
    // A zero scale cannot be divided by; the getter gives zeros. The sum proves it because v still
    // held (2, 3, 4) from the read above.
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
    // Starts non-zero so that the zeros below prove the getter wrote its output even though it
    // refused the request.
    Vector3f v{9, 9, 9};
    Stream_GetRootVelocity(&context, &v);
    EXPECT_EQ(v.x + v.y + v.z, 0.0f);
    const Vector3f set{1, 2, 3};
    Stream_SetRootVelocity(&context, &set);
    // A refused write leaves the record alone; had it been stored, this would be 1 * 2 = 2. Both
    // refusals are logged, hence the count of two.
    EXPECT_EQ(motion.value[0], 4.0f);
    EXPECT_EQ(output.rootMotionWritten, 0);
    EXPECT_EQ(log.Count(), 2u);
    EXPECT_TRUE(log.Contains("neither root motion nor a rig"));
    EXPECT_EQ(Stream_AsRigStream(&context), nullptr);

    // With root motion the root record is read through the block's word 1.
    input.hasRootMotion = 1;
    // Two records of four floats. Root index 1 selects floats 4 to 7, so the position is (7, 8, 9)
    // and the first record's zeros would reveal a wrong index.
    float roots[8] = {0, 0, 0, 0, 7, 8, 9, 1};
    values.header[1] = reinterpret_cast<uint8_t*>(roots) - reinterpret_cast<uint8_t*>(&values.header[1]);
    skeleton.rootIndex = 1;
    Stream_GetRootPosition(&context, &v);
    EXPECT_EQ(v.x, 7.0f);
    EXPECT_EQ(v.z, 9.0f);
    // A negative root index means there is no root record, and the position reads as zeros rather
    // than from before the array.
    skeleton.rootIndex = -1;
    Stream_GetRootPosition(&context, &v);
    EXPECT_EQ(v.x, 0.0f);
}

TEST_F(PoseStreamTest, RigWritesPrepareOnceAndReachTheMirror) {
    BodyPoseRecord body{};
    BodyPoseRecord mirror{};
    output.bodyPose = &body;
    output.mirrorBodyPose = &mirror;
    // The rig starts unprepared so that the first write has to rebuild it. The second write finds
    // it prepared, so the count stays at 1; rig writes therefore must not clear rigPrepared
    // themselves.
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
    // Makes the two poses differ so the reads show their source: 0.25 can only come from the
    // mirror, 0.75 only from the body.
    mirror.groupA[13] = 0.25f;
    mirror.groupB[6] = 9.0f;
    EXPECT_EQ(Rig_GetValue(&context, &front), 0.25f);
    EXPECT_EQ(Rig_GetValue(&context, &middle), 0.75f);
    // Keys outside the arrays read 0 and store nothing.
    const BodyPoseRecord before = body;
    // Covers a group past the end, a negative group, a negative element and a huge one. {15, 4} is
    // the tightest case: (15 - 11) * 4 + 4 = 20, one past the 20 values of groupC.
    for (RigValueKey key : {RigValueKey{16, 0}, RigValueKey{-1, 0}, RigValueKey{15, 4}, RigValueKey{0, -1},
                            RigValueKey{5, 1 << 30}}) {
        EXPECT_EQ(Rig_GetValue(&context, &key), 0.0f);
        Rig_SetValue(&context, &key, 1.0f);
    }
    // Compares the whole record, so a stray write into a neighbouring array would show as well.
    EXPECT_EQ(std::memcmp(&before, &body, sizeof body), 0);
}

TEST_F(PoseStreamTest, OverridingOneMemberOfAGoalFreezesTheOther) {
    BodyPoseRecord body{};
    // Neither baseline is a unit identity: goal 1's has length 2, and goal 2's has w 0 so that it
    // cannot be mistaken for the rotation set later.
    body.goals[1].baseline = {0, 0, 0, 2};
    body.goals[2].baseline = {0, 2, 0, 0};
    output.bodyPose = &body;
    GoalTable goals{};
    pose.goals = &goals;
    const Vector3f p{7, 8, 9};
    // Setting the position marks the goal overridden as a whole, so the rotation must be captured
    // at that moment: the baseline (0, 0, 0, 2) is kept and reads as w 1. A live read of the
    // changed baseline would give w 0.
    Rig_SetGoalPosition(&context, 1, &p);
    EXPECT_EQ(goals.goalOverridden[1], 1);
    body.goals[1].baseline = {0, 0, 1, 0};  // later baseline changes no longer show
    Quaternionf q{};
    Rig_GetGoalRotation(&context, 1, &q);
    EXPECT_EQ(q.w, 1.0f);
    EXPECT_EQ(goals.goalPosition[1][0], 7.0f);

    const Quaternionf r{0, 0, 0, 3};
    // The other way round: setting only the rotation captures the position from the goalPosition
    // hook, which answers (2, 5, 6) for goal 2.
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
    // hintSet records that the job supplied the hint, while the position itself goes into the
    // goal's record in the body pose with w 0.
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
        // -1 marks a lane as untouched. For the head and eyes mask 0xC, binary 1100, lanes 2 and 3
        // become 0.5 and lanes 0 and 1 stay -1.
        for (float& w : body.lookAtWeights) w = -1.0f;
        c.set(&context, 0.5f);
        for (int lane = 0; lane < 4; ++lane)
            EXPECT_EQ(body.lookAtWeights[lane], (c.lanes >> lane) & 1 ? 0.5f : -1.0f) << c.lanes << " " << lane;
    }

    g_applied = 0;
    pose.rigPrepared = 1;
    // Applying hands the rig over once and ends its prepared state, so a later rig write has to
    // rebuild from the new pose.
    Rig_Apply(&context);
    EXPECT_EQ(g_applied, 1);
    EXPECT_EQ(output.poseModified, 1);
    EXPECT_EQ(pose.rigPrepared, 0);
}

TEST_F(PoseStreamTest, WorldValuesComposeUpTheParentsAndSetBackIntoTheirSpace) {
    const float h = 0.70710678f;
    // The child's local (1, 0, 0) is scaled by 2 to (2, 0, 0), turned a quarter about z to (0, 2,
    // 0), then moved by the root's position to (1, 2, 0).
    trs[0] = {{1, 0, 0, 0}, {0, 0, h, h}, {2, 2, 2, 0}};
    trs[1] = {{1, 0, 0, 0}, {0, 0, 0, 1}, {1, 1, 1, 0}};
    const BoneRef child{0, 1};
    Vector3f p{};
    Quaternionf q{};
    Bone_GetPositionRotation(&child, &context, &p, &q);
    EXPECT_NEAR(p.x, 1.0f, 1e-6f);
    EXPECT_NEAR(p.y, 2.0f, 1e-6f);
    EXPECT_NEAR(q.z, h, 1e-6f);

    // The inverse undoes the steps in reverse order: (1, 4, 0) less (1, 0, 0) is (0, 4, 0), turned
    // back it is (4, 0, 0), and divided by the scale of 2 it is (2, 0, 0).
    const Vector3f world{1, 4, 0};
    Bone_SetPosition(&child, &context, &world);
    EXPECT_NEAR(trs[1].position[0], 2.0f, 1e-6f);
    EXPECT_NEAR(trs[1].position[1], 0.0f, 1e-6f);
    EXPECT_EQ(masks[1].lanes[0], 1u);
    Bone_GetPosition(&child, &context, &p);
    EXPECT_NEAR(p.y, 4.0f, 1e-6f);

    const Quaternionf identity{0, 0, 0, 1};
    // For a world identity the child has to cancel its parent's quarter turn, so its local
    // rotation is the inverse, (0, 0, -h, h).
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
    // Bones 0 and 1 name each other as parent, so a walk that only stops at -1 would never end.
    cyclic.parents = {1, 0, 1};
    const std::vector<uint8_t> loop = RigBlob_Build(cyclic);
    // Pointer and size are swapped together, since the size bounds reads of the blob; loop
    // outlives the read below.
    skeleton.blob = loop.data();
    skeleton.blobSize = loop.size();
    Bone_GetPosition(&child, &context, &p);
    EXPECT_TRUE(std::isfinite(p.x));
}

// What the engine was handed for a multi-member write or a rig query.
struct ForwardedCall {
    // The recorders below fill this struct by member order, so scale must stay ahead of rotation.
    // -2 stands for not set, as -1 is an index that tests pass on purpose.
    int32_t bone = -2;
    Vector3f position{}, scale{};
    Quaternionf rotation{};
    bool flag = false;
    RigQuery query{};
    int32_t goal = -2;
    float in[4] = {};
    int calls = 0;
};
ForwardedCall g_forwarded;
void RecordSetLocalTRS(const StreamContext*, int32_t bone, const Vector3f* p, const Quaternionf* r, const Vector3f* s,
                       bool flag) {
    // The old call count is read before the assignment replaces the struct, so the count survives
    // from one call to the next.
    g_forwarded = {bone, *p, *s, *r, flag, {}, -2, {}, g_forwarded.calls + 1};
}
void RecordSetPositionRotation(const StreamContext*, int32_t bone, const Vector3f* p, const Quaternionf* r,
                               bool flag) {
    g_forwarded = {bone, *p, {}, *r, flag, {}, -2, {}, g_forwarded.calls + 1};
}
// Answers (1, 2, 3, 2): a rotation the getter has to normalise.
void RecordRigQuery(const StreamContext*, RigQuery query, int32_t goal, const float* in, float* out) {
    ++g_forwarded.calls;
    g_forwarded.query = query;
    g_forwarded.goal = goal;
    // Queries without an argument pass null. Otherwise four floats are copied, even for a point,
    // so the caller's buffer needs room for four.
    if (in != nullptr) std::memcpy(g_forwarded.in, in, sizeof g_forwarded.in);
    const float answer[4] = {1, 2, 3, 2};
    std::memcpy(out, answer, sizeof answer);
}

TEST_F(PoseStreamTest, MultiMemberWritesReachTheEngineAsTheJobPassedThem) {
    {
        // Lives only in this block; the second half of the test needs the engine's own setters
        // again.
        ScopedHooks<PoseStreamHooks> recording(g_poseStreamHooks, CountingHooks());
        recording.Edit().setLocalTRS = &RecordSetLocalTRS;
        recording.Edit().setPositionRotation = &RecordSetPositionRotation;
        g_forwarded = {};
        g_prepared = 0;
        const BoneRef bone{0, 2};
        const Vector3f p{1, 2, 3}, sc{4, 5, 6};
        const Quaternionf r{0, 0, 0, 3};  // not normalised on the way
        Bone_SetLocalTRS(&bone, &context, &p, &r, &sc, true);
        EXPECT_EQ(g_forwarded.calls, 1);
        EXPECT_EQ(g_forwarded.bone, 2);
        EXPECT_EQ(g_forwarded.position.z, 3.0f);
        EXPECT_EQ(g_forwarded.scale.x, 4.0f);
        EXPECT_EQ(g_forwarded.rotation.w, 3.0f);
        EXPECT_TRUE(g_forwarded.flag);
        Bone_SetPositionRotation(&bone, &context, &sc, &r, false);
        EXPECT_EQ(g_forwarded.calls, 2);
        EXPECT_EQ(g_forwarded.position.y, 5.0f);
        EXPECT_FALSE(g_forwarded.flag);
        // One preparation per call: the forwarding functions prepare the stream themselves before
        // handing the values over.
        EXPECT_EQ(g_prepared, 2);
        EXPECT_EQ(masks[2].lanes[0] | masks[2].lanes[1] | masks[2].lanes[2], 0u);  // the engine writes, not the call
    }

    // The engine's own stores all three with their lanes and tells the rig.
    const float h = 0.70710678f;
    trs[0] = {{1, 0, 0, 0}, {0, 0, h, h}, {1, 1, 1, 0}};
    const BoneRef mapped{0, 2};
    const Vector3f p{1, 2, 3}, sc{4, 5, 6};
    const Quaternionf r{0, 0, 0, 3};
    // The 9 in the fourth lane must survive, as it does with the single-member writes.
    masks[2] = {{0, 0, 0, 9}};
    Bone_SetLocalTRS(&mapped, &context, &p, &r, &sc, false);
    EXPECT_EQ(trs[2].position[2], 3.0f);
    EXPECT_EQ(trs[2].scale[1], 5.0f);
    EXPECT_EQ(trs[2].scale[3], 0.0f);
    // The rotation is stored with its length of 3; normalising happens on reading, not on writing.
    EXPECT_EQ(trs[2].rotation.w, 3.0f);
    const uint32_t lanes[] = {1, 1, 1, 9};
    EXPECT_EQ(std::memcmp(masks[2].lanes, lanes, sizeof lanes), 0);
    EXPECT_EQ(output.poseModified, 1);
    EXPECT_EQ(pose.rigPrepared, 0);

    // A world position and rotation put back into the parent's space read back as given.
    const BoneRef child{0, 1};
    const Vector3f world{1, 4, 0};
    const Quaternionf turn{0, 0, h, h};
    // The offset (0, 4, 0) from the root turns back to (4, 0, 0). The requested turn equals the
    // root's own, which leaves the identity as the local rotation.
    Bone_SetPositionRotation(&child, &context, &world, &turn, false);
    EXPECT_NEAR(trs[1].position[0], 4.0f, 1e-6f);
    EXPECT_NEAR(trs[1].rotation.w, 1.0f, 1e-6f);
    Vector3f back{};
    Quaternionf backTurn{};
    Bone_GetPositionRotation(&child, &context, &back, &backTurn);
    EXPECT_NEAR(back.y, 4.0f, 1e-6f);
    EXPECT_NEAR(backTurn.z, h, 1e-6f);
}

TEST_F(PoseStreamTest, WorldMatrixComposesTheParentsLikeTheWorldPosition) {
    const float h = 0.70710678f;
    trs[0] = {{1, 0, 0, 0}, {0, 0, h, h}, {2, 2, 2, 0}};
    trs[1] = {{1, 0, 0, 0}, {0, 0, 0, 4}, {1, 1, 1, 0}};  // read normalised
    trs[2] = {{0, 1, 0, 0}, {0, 0, 0, 0}, {1, 1, 1, 0}};  // a zero rotation reads as the fallback
    // Bone 2 checks the longest chain: (0, 1, 0) becomes (1, 1, 0) in bone 0's space, (2, 2, 0)
    // scaled, (-2, 2, 0) turned and (-1, 2, 0) in the world.
    for (int32_t index : {0, 1, 2}) {
        SCOPED_TRACE(index);
        const BoneRef bone{0, index};
        float m[16];
        Bone_GetWorldMatrix(&bone, &context, m);
        Vector3f p{};
        Bone_GetPosition(&bone, &context, &p);
        // In a column-major matrix elements 12 to 14 are the translation, which has to agree with
        // the position found by the separate position path.
        EXPECT_NEAR(m[12], p.x, 1e-5f);
        EXPECT_NEAR(m[13], p.y, 1e-5f);
        EXPECT_NEAR(m[14], p.z, 1e-5f);
        EXPECT_EQ(m[15], 1.0f);
    }
    const BoneRef child{0, 1};
    float local[16];
    Bone_GetLocalMatrix(&child, &context, local);
    // An identity with the bone's x offset of 1 in element 12. The stored rotation of length 4
    // would distort the upper 3x3 if it were not normalised first.
    const float expected[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 1, 0, 0, 1};
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(local[i], expected[i], 1e-6f) << i;
}

TEST_F(PoseStreamTest, RigGettersAskTheEngineAndNormaliseRotations) {
    ScopedHooks<PoseStreamHooks> recording(g_poseStreamHooks, CountingHooks());
    recording.Edit().rigQuery = &RecordRigQuery;
    g_forwarded = {};
    Quaternionf q{};
    Rig_GetBodyRotation(&context, &q);
    EXPECT_EQ(g_forwarded.query, RigQuery::BodyRotation);
    // The answer (1, 2, 3, 2) has length sqrt(1 + 4 + 9 + 4) = sqrt(18), so w becomes about 0.471.
    // The position getter below copies the same answer unchanged.
    EXPECT_NEAR(q.w, 2.0f / std::sqrt(18.0f), 1e-6f);
    Vector3f v{};
    Rig_GetGoalLocalPosition(&context, 3, &v);
    EXPECT_EQ(g_forwarded.query, RigQuery::GoalLocalPosition);
    EXPECT_EQ(g_forwarded.goal, 3);
    EXPECT_EQ(v.z, 3.0f);
    const Vector3f point{7, 8, 9};
    Rig_WorldToRigPosition(&context, &point, &v);
    EXPECT_EQ(g_forwarded.query, RigQuery::WorldToRigPosition);
    EXPECT_EQ(g_forwarded.in[1], 8.0f);

    // A goal outside 0..3 never reaches the engine.
    const int before = g_forwarded.calls;
    for (int32_t goal : {4, -1}) {
        Rig_GetHintPosition(&context, goal, &v);
        EXPECT_EQ(v.x + v.y + v.z, 0.0f);
        Rig_GetGoalRotationFromPose(&context, goal, &q);
        EXPECT_EQ(q.w, QuaternionFallback.w);
    }
    EXPECT_EQ(g_forwarded.calls, before);
}

TEST_F(PoseStreamTest, RigSpaceIsTheRootBonesFrame) {
    const float h = 0.70710678f;
    trs[0] = {{1, 0, 0, 0}, {0, 0, h, h}, {1, 1, 1, 0}};  // root: a quarter turn about z at (1, 0, 0)
    BodyPoseRecord body{};
    body.bodyPosition[1] = 1;
    body.bodyPosition[0] = 1;
    body.bodyRotation = {0, 0, h, h};
    body.goals[1].position[2] = 6;
    body.goals[1].hint[0] = 2;
    output.bodyPose = &body;
    GoalTable goals{};
    pose.goals = &goals;

    Vector3f v{};
    // The body is at (1, 1, 0) and the root at (1, 0, 0); the offset (0, 1, 0) turned back by the
    // quarter turn is (1, 0, 0).
    Rig_GetBodyLocalPosition(&context, &v);
    EXPECT_NEAR(v.x, 1.0f, 1e-6f);
    EXPECT_NEAR(v.y, 0.0f, 1e-6f);
    Quaternionf q{};
    Rig_GetBodyLocalRotation(&context, &q);
    EXPECT_NEAR(q.w, 1.0f, 1e-6f);
    const Vector3f point{3, -2, 5};
    Vector3f rig{}, back{};
    // The point goes to (-2, -2, 5) in rig space: less the root's position it is (2, -2, 5), then
    // turned back about z. The return trip turns first and moves afterwards.
    Rig_WorldToRigPosition(&context, &point, &rig);
    Rig_RigToWorldPosition(&context, &rig, &back);
    EXPECT_NEAR(back.x, 3.0f, 1e-5f);
    EXPECT_NEAR(back.y, -2.0f, 1e-5f);
    EXPECT_NEAR(back.z, 5.0f, 1e-5f);
    // A turn about y does not commute with the root's turn about z, so the round trip fails if the
    // two conversions multiply on different sides.
    const Quaternionf turn{0, h, 0, h};
    Quaternionf rigTurn{}, backTurn{};
    Rig_WorldToRigRotation(&context, &turn, &rigTurn);
    Rig_RigToWorldRotation(&context, &rigTurn, &backTurn);
    EXPECT_NEAR(backTurn.y, h, 1e-6f);
    EXPECT_NEAR(backTurn.w, h, 1e-6f);

    // The goal as the job sees it: the engine's until overridden; the pose's own stays.
    Rig_GetGoalPosition(&context, 1, &v);
    EXPECT_EQ(v.x, 1.0f);  // the counting hooks' engine position {goal, 5, 6}
    const Vector3f moved{9, 9, 9};
    Rig_SetGoalPosition(&context, 1, &moved);
    Rig_GetGoalPosition(&context, 1, &v);
    EXPECT_EQ(v.x, 9.0f);
    // The override of (9, 9, 9) lives in the goal table, so the pose's record still gives its own
    // z of 6.
    Rig_GetGoalPositionFromPose(&context, 1, &v);
    EXPECT_EQ(v.z, 6.0f);
    Rig_GetHintPosition(&context, 1, &v);
    EXPECT_EQ(v.x, 2.0f);
    Rig_GetBodyPosition(&context, &v);
    EXPECT_EQ(v.x, 1.0f);
}

}  // namespace
}  // namespace orrery
