/*
 * Reads and writes an animation pose through a StreamContext: local and world bone transforms,
 * root motion, and the body, goal, hint and look-at values of a rig. Bone setters store into the
 * pose's TRS records, mark the written lane and, for a bone the rig maps, clear rigPrepared. Rig
 * calls that pass through PrepareRig then rebuild the rig once before touching its records, and
 * Rig_Apply ends that cycle. World-space conversions, matrices and rig queries are dispatched
 * through g_poseStreamHooks, with the Engine functions as the implementations supplied here.
 * Missing pointers mostly lead to neutral answers on reads and to skipped writes.
 */
#include "animation/pose_stream.h"

#include <cstring>

#include "animation/rig_description.h"
#include "math/matrix_services.h"
#include "math/projection_services.h"
#include "services/logging/log_report.h"

namespace orrery {

ORRERY_HOOK_SLOT(PoseStreamHooks, g_poseStreamHooks, PoseStream, ORRERY_HOOK_FIELD(PoseStreamHooks, prepare),
                 ORRERY_HOOK_FIELD(PoseStreamHooks, rebuildRig), ORRERY_HOOK_FIELD(PoseStreamHooks, goalPosition),
                 ORRERY_HOOK_FIELD(PoseStreamHooks, applyRig), ORRERY_HOOK_FIELD(PoseStreamHooks, worldPositionRotation),
                 ORRERY_HOOK_FIELD(PoseStreamHooks, localFromWorldPosition),
                 ORRERY_HOOK_FIELD(PoseStreamHooks, localFromWorldRotation),
                 ORRERY_HOOK_FIELD(PoseStreamHooks, setLocalTRS), ORRERY_HOOK_FIELD(PoseStreamHooks, setPositionRotation),
                 ORRERY_HOOK_FIELD(PoseStreamHooks, localMatrix), ORRERY_HOOK_FIELD(PoseStreamHooks, worldMatrix),
                 ORRERY_HOOK_FIELD(PoseStreamHooks, rigQuery))

namespace {

constexpr char kNoRootMotionMessage[] =
    "The animation stream has neither root motion nor a rig: its root velocity cannot be read or written";
constexpr char kNoRootPositionMessage[] =
    "The animation stream has neither root motion nor a rig: its root position reads as zero";
constexpr int kRootArrayWord = 1;

// The library keeps no rig state apart from the stream's own lanes and pose:
// the rig queries and writes work on those directly, so there is nothing to
// prepare before them, rebuild from the skeleton or apply back to the pose.
void EnginePrepare(const StreamContext*) {}
void EngineRebuildRig(const StreamContext*) {}
void EngineApplyRig(const StreamContext*) {}

// The output field is a pointer to a pointer, and both levels may be null. The mirror record can
// be missing while the main one is there, so callers test each result on its own.
BodyPoseRecord* BodyPose(const StreamContext* rig, bool mirror) {
    const StreamOutput* output = rig->output != nullptr ? *rig->output : nullptr;
    if (output == nullptr) return nullptr;
    return static_cast<BodyPoseRecord*>(mirror ? output->mirrorBodyPose : output->bodyPose);
}

// The goal index is not checked here and has to be 0 to 3; Goals or HasGoal settles that before
// the call. Without a body pose the answer is the zero point.
void EngineGoalPosition(const StreamContext* rig, int32_t goal, Vector3f* out) {
    const BodyPoseRecord* body = BodyPose(rig, false);
    *out = body != nullptr ? Vector3f{body->goals[goal].position[0], body->goals[goal].position[1],
                                      body->goals[goal].position[2]}
                           : Vector3f{0, 0, 0};
}

// Where each group's elements start in its array.
constexpr int32_t kGroupBase[kRigValueGroups] = {0, 4, 8, 12, 16, 20, 0, 4, 8, 12, 16, 0, 4, 8, 12, 16};

BoneTRS* Records(const StreamContext* context) {
    const LocalPoseState* pose = context->localPose;
    if (pose == nullptr || pose->trsBlock == nullptr) return nullptr;
    auto* block = static_cast<BoneTRSBlock*>(pose->trsBlock);
    if (block->recordsOffset == 0) return nullptr;
    // The offset counts bytes from the recordsOffset field itself, not from the start of the
    // block. A field at address 0x100 holding 0x40 puts the records at 0x140, and 0 stands for no
    // records.
    return reinterpret_cast<BoneTRS*>(reinterpret_cast<uint8_t*>(&block->recordsOffset) + block->recordsOffset);
}

// Prepare runs before the pointer is taken, so a hook that updates the pose has done so by the
// time the record is looked up. The bone index is used unchecked; PoseStream_HasBone is the test
// for it.
BoneTRS* Record(const BoneRef* bone, const StreamContext* context) {
    Stream_Prepare(context);
    BoneTRS* records = Records(context);
    return records != nullptr ? &records[bone->index] : nullptr;
}

// Masks are optional: a pose without them can still be written, but then Written reports false for
// its bones.
BoneMask* Mask(const BoneRef* bone, const StreamContext* context) {
    const LocalPoseState* pose = context->localPose;
    return pose != nullptr && pose->boneMasks != nullptr ? &static_cast<BoneMask*>(pose->boneMasks)[bone->index]
                                                         : nullptr;
}

// A write to a bone the rig maps invalidates the rig's view of the pose.
void Propagate(const BoneRef* bone, const StreamContext* context) {
    const SkeletonDescription* skeleton = context->skeleton;
    if (skeleton == nullptr || skeleton->rigEnabled == 0) return;
    int32_t mapped = kRigNoBone;
    // A bone with no mapping entry, or one mapped to kRigNoBone, has no part in the rig, so both
    // flags stay as they are. For a mapped bone, clearing rigPrepared makes the next PrepareRig
    // call rebuild.
    if (!RigBlob_MappingEntry(skeleton->blob, skeleton->blobSize, bone->index, &mapped) || mapped == kRigNoBone) return;
    if (context->output != nullptr && *context->output != nullptr) (*context->output)->poseModified = 1;
    if (context->localPose != nullptr) context->localPose->rigPrepared = 0;
}

// Lane 0 stands for position, 1 for rotation and 2 for scale; the setters and the
// Bone_Is...Written tests have to agree on these numbers. Call it after the value is stored.
void MarkWritten(const BoneRef* bone, const StreamContext* context, int lane) {
    if (BoneMask* mask = Mask(bone, context)) mask->lanes[lane] = 1;
    Propagate(bone, context);
}

bool Written(const BoneRef* bone, const StreamContext* context, int lane) {
    Stream_Prepare(context);
    const BoneMask* mask = Mask(bone, context);
    return mask != nullptr && mask->lanes[lane] != 0;
}

Vector3f Xyz(const float (&v)[4]) { return {v[0], v[1], v[2]}; }
// The fourth float is padding for the three components and is zeroed, so no stale value stays in
// it.
void StoreXyz(float (&v)[4], const Vector3f& value) {
    v[0] = value.x;
    v[1] = value.y;
    v[2] = value.z;
    v[3] = 0.0f;
}

// Root motion data or an enabled rig is enough on its own. This decides only whether a request is
// reported as a mistake; callers still have to check the pointers they go on to use.
bool HasRootMotionOrRig(const StreamContext* context) {
    const bool rootMotion = context->input != nullptr && context->input->hasRootMotion != 0;
    return rootMotion || Stream_HasRig(context);
}

RootMotionRecord* RootMotion(const StreamContext* context) {
    return context->output != nullptr && *context->output != nullptr ? (*context->output)->rootMotion : nullptr;
}

// The value a key selects in `body`, or null outside its array.
float* GroupValue(BodyPoseRecord* body, const RigValueKey* key) {
    const int32_t group = key->group;
    if (body == nullptr || group < 0 || group >= kRigValueGroups) return nullptr;
    // The element is added to the group's base in 64 bits, so a very large element cannot overflow
    // before the range test. Group 2 with element 3 gives 8 + 3 = 11. Bases restart at 0 where the
    // next of the three arrays begins.
    const int64_t index = int64_t{kGroupBase[group]} + key->element;
    float* values = group < kRigGroupAEnd ? body->groupA : group < kRigGroupBEnd ? body->groupB : body->groupC;
    const int64_t count = group < kRigGroupAEnd ? kRigGroupAValues : group < kRigGroupBEnd ? kRigGroupBValues
                                                                                            : kRigGroupCValues;
    return index >= 0 && index < count ? values + index : nullptr;
}

// Rebuilds at most once until a mapped bone is written or Rig_Apply runs, as both clear
// rigPrepared. Without a local pose there is nowhere to keep the flag, and the rebuild is skipped.
void PrepareRig(const StreamContext* rig) {
    LocalPoseState* pose = rig->localPose;
    if (pose == nullptr || pose->rigPrepared != 0) return;
    // Set before the hook runs, so a rig call made from inside the rebuild finds the flag up and
    // does not start another one.
    pose->rigPrepared = 1;
    g_poseStreamHooks->rebuildRig(rig);
}

// Used after body and muscle-style value writes. It clears rigClean but leaves rigPrepared set:
// the rig's own records hold the newest values here, and a rebuild from the skeleton could replace
// them.
void MarkPoseChanged(const StreamContext* rig) {
    if (rig->output != nullptr && *rig->output != nullptr) (*rig->output)->poseModified = 1;
    if (rig->localPose != nullptr) rig->localPose->rigClean = 0;
}

RigGoalRecord* GoalRecord(const StreamContext* rig, int32_t goal) {
    // The cast turns a negative goal into a huge number, so one comparison rejects both sides: -1
    // becomes 4294967295, which is above 3.
    BodyPoseRecord* body = static_cast<uint32_t>(goal) <= 3 ? BodyPose(rig, false) : nullptr;
    return body != nullptr ? &body->goals[goal] : nullptr;
}

// Preparing comes first so that any rebuild happens before the value is stored and cannot
// overwrite it. A goal outside 0 to 3 or a missing body pose drops the write.
void SetGoalFloat(const StreamContext* rig, int32_t goal, float RigGoalRecord::*field, float value) {
    PrepareRig(rig);
    if (RigGoalRecord* record = GoalRecord(rig, goal)) record->*field = value;
}

// Reads what the record holds at the moment, without triggering a rebuild.
float GetGoalFloat(const StreamContext* rig, int32_t goal, float RigGoalRecord::*field) {
    const RigGoalRecord* record = GoalRecord(rig, goal);
    return record != nullptr ? record->*field : 0.0f;
}

// Bit n of the mask selects weight n, so a mask of 0x5 would set weights 0 and 2 and leave 1 and 3
// alone. Bits above the fourth have no effect.
void SetLookAtLanes(const StreamContext* rig, uint32_t lanes, float value) {
    PrepareRig(rig);
    BodyPoseRecord* body = BodyPose(rig, false);
    if (body == nullptr) return;
    for (int lane = 0; lane < 4; ++lane)
        if (lanes & (1u << lane)) body->lookAtWeights[lane] = value;
}

// Null covers three cases at once: a goal outside 0 to 3, no local pose, and a pose without a goal
// table. Callers rely on it as their range check.
GoalTable* Goals(const StreamContext* rig, int32_t goal) {
    if (static_cast<uint32_t>(goal) > 3 || rig->localPose == nullptr) return nullptr;
    return rig->localPose->goals;
}

// The order matters: world rotations are built as parent times child, so the right-hand rotation
// is applied first.
Quaternionf Multiply(const Quaternionf& a, const Quaternionf& b) {
    const float fa[4] = {a.x, a.y, a.z, a.w};
    const float fb[4] = {b.x, b.y, b.z, b.w};
    float out[4];
    Quaternion_Multiply(fa, fb, out);
    return {out[0], out[1], out[2], out[3]};
}

// Negating x, y and z gives the inverse only for a unit quaternion, hence the normalisation first.
// Stored rotations may have any length, because the setters keep them as given.
Quaternionf Inverse(const Quaternionf& q) {
    Quaternionf unit;
    Quaternion_Normalize(&unit, &q);
    return {-unit.x, -unit.y, -unit.z, unit.w};
}

// The checked counterpart of Record: it does not call prepare, and it returns null for an index
// outside the skeleton. The recursive walks count on that null for -1 to end at the root.
const BoneTRS* LocalRecord(const StreamContext* context, int32_t bone) {
    const BoneTRS* records = Records(context);
    const SkeletonDescription* skeleton = context->skeleton;
    if (records == nullptr || skeleton == nullptr || bone < 0 || bone >= skeleton->boneCount) return nullptr;
    return &records[bone];
}

// The parent inside the skeleton, or -1 (a root, or data that names none).
int32_t Parent(const StreamContext* context, int32_t bone) {
    const SkeletonDescription* skeleton = context->skeleton;
    int32_t parent = -1;
    if (skeleton == nullptr || !RigBlob_ParentOf(skeleton->blob, skeleton->blobSize, bone, &parent)) return -1;
    // A parent index outside the skeleton is treated like no parent, so the walks below can use
    // the result as a record index without testing it again.
    return parent >= 0 && parent < skeleton->boneCount ? parent : -1;
}

// Up the parents, each applying its scale, rotation and translation; the
// walk stops after boneCount steps, so a cycle in the data ends it.
void EngineWorldPositionRotation(const StreamContext* context, int32_t bone, Vector3f* position,
                                 Quaternionf* rotation) {
    *position = {0, 0, 0};
    *rotation = QuaternionFallback;
    const BoneTRS* local = LocalRecord(context, bone);
    if (local == nullptr) return;
    // The bone's own scale plays no part in its position; only the scales of its ancestors do.
    Vector3f p{local->position[0], local->position[1], local->position[2]};
    Quaternionf r = local->rotation;
    int32_t steps = context->skeleton->boneCount;
    for (int32_t at = Parent(context, bone); at >= 0 && steps-- > 0; at = Parent(context, at)) {
        const BoneTRS* parent = LocalRecord(context, at);
        // Scale, then rotate, then translate. A point at x = 1 under an unrotated parent with
        // scale 2 and position 3 becomes 1 * 2 + 3 = 5. Changing the order would break the match
        // with IntoSpaceOf, which undoes these steps in reverse.
        const Vector3f scaled{p.x * parent->scale[0], p.y * parent->scale[1], p.z * parent->scale[2]};
        Quaternion_RotateVector(&p, &parent->rotation, &scaled);
        p = {p.x + parent->position[0], p.y + parent->position[1], p.z + parent->position[2]};
        r = Multiply(parent->rotation, r);
    }
    *position = p;
    // Normalised once at the end, after the products of possibly unnormalised rotations have been
    // gathered.
    Quaternion_Normalize(rotation, &r);
}

// A zero scale flattens an axis and cannot be undone, so the component becomes 0 instead of
// infinity or NaN.
float Unscale(float value, float scale) { return scale != 0.0f ? value / scale : 0.0f; }

// The world point in the space below `bone`: the root's inverse first.
Vector3f IntoSpaceOf(const StreamContext* context, int32_t bone, const Vector3f& world, int32_t depth) {
    const BoneTRS* record = LocalRecord(context, bone);
    if (record == nullptr || depth <= 0) return world;
    // The recursion reaches the root before any step is undone, then works back down to this bone.
    // With a root at x = 3, scale 2 and no rotation, world x = 5 gives (5 - 3) / 2 = 1. Depth
    // drops by one per level, so a cycle among the parents still ends.
    const Vector3f above = IntoSpaceOf(context, Parent(context, bone), world, depth - 1);
    const Vector3f moved{above.x - record->position[0], above.y - record->position[1], above.z - record->position[2]};
    const Quaternionf back = Inverse(record->rotation);
    Vector3f turned;
    Quaternion_RotateVector(&turned, &back, &moved);
    return {Unscale(turned.x, record->scale[0]), Unscale(turned.y, record->scale[1]),
            Unscale(turned.z, record->scale[2])};
}

// Builds inverse(bone) * inverse(parent) * ... * world. The root's inverse sits next to the world
// rotation and is therefore applied first, as in IntoSpaceOf. Scale is ignored.
Quaternionf RotationIntoSpaceOf(const StreamContext* context, int32_t bone, const Quaternionf& world, int32_t depth) {
    const BoneTRS* record = LocalRecord(context, bone);
    if (record == nullptr || depth <= 0) return world;
    return Multiply(Inverse(record->rotation), RotationIntoSpaceOf(context, Parent(context, bone), world, depth - 1));
}

// Conversion starts at the parent, because a local position is expressed in the parent's space. A
// bone without a parent gets the world point back unchanged. The skeleton must be present, as its
// bone count bounds the depth.
void EngineLocalFromWorldPosition(const StreamContext* context, int32_t bone, const Vector3f* world, Vector3f* local) {
    *local = IntoSpaceOf(context, Parent(context, bone), *world, context->skeleton->boneCount);
}

void EngineLocalFromWorldRotation(const StreamContext* context, int32_t bone, const Quaternionf* world,
                                  Quaternionf* local) {
    *local = RotationIntoSpaceOf(context, Parent(context, bone), *world, context->skeleton->boneCount);
}

// A null position, rotation or scale means that part stays as it is and its lane is not marked, so
// a caller can write any subset of the three.
void StoreMarked(const StreamContext* context, int32_t bone, const Vector3f* position, const Quaternionf* rotation,
                 const Vector3f* scale) {
    const BoneRef ref{0, bone};
    BoneTRS* record = Record(&ref, context);
    if (record == nullptr) return;
    if (position != nullptr) {
        StoreXyz(record->position, *position);
        MarkWritten(&ref, context, 0);
    }
    if (rotation != nullptr) {
        record->rotation = *rotation;
        MarkWritten(&ref, context, 1);
    }
    if (scale != nullptr) {
        StoreXyz(record->scale, *scale);
        MarkWritten(&ref, context, 2);
    }
}

// The final flag exists for the hook's signature and is ignored by this implementation.
void EngineSetLocalTRS(const StreamContext* context, int32_t bone, const Vector3f* position,
                       const Quaternionf* rotation, const Vector3f* scale, bool) {
    StoreMarked(context, bone, position, rotation, scale);
}

void EngineSetPositionRotation(const StreamContext* context, int32_t bone, const Vector3f* position,
                               const Quaternionf* rotation, bool) {
    Vector3f local = *position;
    // Bone 0 takes the position as given. The rotation needs no such test, since a bone without a
    // parent gets its world rotation back from the conversion.
    if (bone > 0) EngineLocalFromWorldPosition(context, bone, position, &local);
    Quaternionf localRotation;
    EngineLocalFromWorldRotation(context, bone, rotation, &localRotation);
    // Scale is passed as null, so the bone keeps its scale and the scale lane stays unmarked.
    StoreMarked(context, bone, &local, &localRotation, nullptr);
}

// The rotation is normalised first so that its length does not leak into the matrix as extra
// scale.
void LocalMatrix(const BoneTRS& record, float* out16) {
    Quaternionf unit;
    Quaternion_Normalize(&unit, &record.rotation);
    const float rotation[4] = {unit.x, unit.y, unit.z, unit.w};
    Matrix4x4_TRS(record.position, rotation, record.scale, out16);
}

constexpr float kIdentityMatrix[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

// A bone that cannot be resolved yields the identity, so the caller's buffer is filled in either
// case.
void EngineLocalMatrix(const StreamContext* context, int32_t bone, float* out16) {
    const BoneTRS* record = LocalRecord(context, bone);
    if (record == nullptr) {
        std::memcpy(out16, kIdentityMatrix, sizeof kIdentityMatrix);
        return;
    }
    LocalMatrix(*record, out16);
}

// Parent matrices applied from the bone upwards, bounded like the other walks.
void EngineWorldMatrix(const StreamContext* context, int32_t bone, float* out16) {
    EngineLocalMatrix(context, bone, out16);
    // The identity is already in place for an unresolved bone, and there is no chain to climb.
    if (LocalRecord(context, bone) == nullptr) return;
    int32_t steps = context->skeleton->boneCount;
    for (int32_t at = Parent(context, bone); at >= 0 && steps-- > 0; at = Parent(context, at)) {
        float parent[16], product[16];
        LocalMatrix(*LocalRecord(context, at), parent);
        // The parent goes on the left, so the child's transform is applied first. The product
        // needs its own buffer because out16 is also an input; it is copied back for the next
        // level. Unlike the position and rotation walk, this keeps the full effect of the bone's
        // own scale.
        Matrix4x4_Multiply(parent, out16, product);
        std::memcpy(out16, product, sizeof product);
    }
}

// The rig's frame: the root bone's world position and rotation.
void RigFrame(const StreamContext* rig, Vector3f* position, Quaternionf* rotation) {
    *position = {0, 0, 0};
    *rotation = QuaternionFallback;
    // Calls the engine walk directly and not the worldPositionRotation hook. Without a skeleton or
    // with a negative root index, the frame stays at the zero position and fallback rotation.
    if (rig->skeleton != nullptr && rig->skeleton->rootIndex >= 0)
        EngineWorldPositionRotation(rig, rig->skeleton->rootIndex, position, rotation);
}

// Rotates, then translates. The root's scale is not applied, and WorldToRig leaves it out as well,
// so the two undo each other.
Vector3f RigToWorld(const StreamContext* rig, const Vector3f& v) {
    Vector3f p, turned;
    Quaternionf r;
    RigFrame(rig, &p, &r);
    Quaternion_RotateVector(&turned, &r, &v);
    return {turned.x + p.x, turned.y + p.y, turned.z + p.z};
}
// Reverses the steps above: the frame's position is subtracted before the inverse rotation is
// applied.
Vector3f WorldToRig(const StreamContext* rig, const Vector3f& v) {
    Vector3f p, turned;
    Quaternionf r;
    RigFrame(rig, &p, &r);
    const Vector3f moved{v.x - p.x, v.y - p.y, v.z - p.z};
    const Quaternionf back = Inverse(r);
    Quaternion_RotateVector(&turned, &back, &moved);
    return turned;
}
Quaternionf RigToWorld(const StreamContext* rig, const Quaternionf& q) {
    Vector3f p;
    Quaternionf r;
    RigFrame(rig, &p, &r);
    return Multiply(r, q);
}
// The frame's inverse multiplies from the left, cancelling the left factor that RigToWorld adds.
Quaternionf WorldToRig(const StreamContext* rig, const Quaternionf& q) {
    Vector3f p;
    Quaternionf r;
    RigFrame(rig, &p, &r);
    return Multiply(Inverse(r), q);
}

// The goal as the job sees it: from the goal table once overridden.
Vector3f JobGoalPosition(const StreamContext* rig, int32_t goal) {
    const GoalTable* goals = Goals(rig, goal);
    if (goals != nullptr && goals->goalOverridden[goal] != 0) return Xyz(goals->goalPosition[goal]);
    Vector3f current{};
    // Without an override the position comes from the hook, so a replaced goalPosition is honoured
    // here too.
    g_poseStreamHooks->goalPosition(rig, goal, &current);
    return current;
}
Quaternionf JobGoalRotation(const StreamContext* rig, int32_t goal) {
    const GoalTable* goals = Goals(rig, goal);
    if (goals != nullptr && goals->goalOverridden[goal] != 0) return goals->goalRotation[goal];
    const BodyPoseRecord* body = BodyPose(rig, false);
    // The test on the table doubles as the range check: Goals returns null for a goal outside 0 to
    // 3, so the body's goal array is not indexed with it. One result is that a pose without a goal
    // table answers with the fallback rotation even when a body pose exists.
    return goals != nullptr && body != nullptr ? body->goals[goal].baseline : QuaternionFallback;
}

// Answers a query from the stored records without preparing or rebuilding the rig. Points fill
// three floats of out and rotations fill four, so a buffer of four floats suits both.
void EngineRigQuery(const StreamContext* rig, RigQuery query, int32_t goal, const float* in, float* out) {
    const BodyPoseRecord* body = BodyPose(rig, false);
    // Queries that concern no goal pass -1, which leaves record null; the cases that use it then
    // give neutral values.
    const RigGoalRecord* record = body != nullptr && static_cast<uint32_t>(goal) <= 3 ? &body->goals[goal] : nullptr;
    const Vector3f bodyPosition = body != nullptr ? Xyz(body->bodyPosition) : Vector3f{0, 0, 0};
    const Quaternionf bodyRotation = body != nullptr ? body->bodyRotation : QuaternionFallback;
    const auto point = [&](const Vector3f& v) { std::memcpy(out, &v, sizeof v); };
    const auto turn = [&](const Quaternionf& q) { std::memcpy(out, &q, sizeof q); };
    Vector3f inPoint{};
    Quaternionf inTurn = QuaternionFallback;
    // A given input is read both as a point and as a rotation before the query is looked at, so it
    // must hold four floats even for a point. Queries without input pass null.
    if (in != nullptr) {
        std::memcpy(&inPoint, in, sizeof inPoint);
        std::memcpy(&inTurn, in, sizeof inTurn);
    }
    switch (query) {
        case RigQuery::BodyPosition: return point(bodyPosition);
        case RigQuery::BodyRotation: return turn(bodyRotation);
        case RigQuery::BodyLocalPosition: return point(WorldToRig(rig, bodyPosition));
        case RigQuery::BodyLocalRotation: return turn(WorldToRig(rig, bodyRotation));
        case RigQuery::GoalPosition: return point(JobGoalPosition(rig, goal));
        case RigQuery::GoalLocalPosition: return point(WorldToRig(rig, JobGoalPosition(rig, goal)));
        case RigQuery::GoalLocalRotation: return turn(WorldToRig(rig, JobGoalRotation(rig, goal)));
        // The FromPose cases read the record itself and ignore an override in the goal table,
        // whereas the job's view above puts the override first.
        case RigQuery::GoalPositionFromPose: return point(record != nullptr ? Xyz(record->position) : Vector3f{0, 0, 0});
        case RigQuery::GoalRotationFromPose: return turn(record != nullptr ? record->baseline : QuaternionFallback);
        case RigQuery::HintPosition: return point(record != nullptr ? Xyz(record->hint) : Vector3f{0, 0, 0});
        case RigQuery::RigToWorldPosition: return point(RigToWorld(rig, inPoint));
        case RigQuery::WorldToRigPosition: return point(WorldToRig(rig, inPoint));
        case RigQuery::RigToWorldRotation: return turn(RigToWorld(rig, inTurn));
        case RigQuery::WorldToRigRotation: return turn(WorldToRig(rig, inTurn));
    }
}

}  // namespace

// The table is filled by position, so this order has to follow the field order of PoseStreamHooks.
// Several entries share a signature, such as the local and world matrix functions, and swapping
// two of those would still compile.
PoseStreamHooks PoseStream_EngineHooks() { return {&EnginePrepare,
            &EngineRebuildRig,
            &EngineGoalPosition,
            &EngineApplyRig,
            &EngineWorldPositionRotation,
            &EngineLocalFromWorldPosition,
            &EngineLocalFromWorldRotation,
            &EngineSetLocalTRS,
            &EngineSetPositionRotation,
            &EngineLocalMatrix,
            &EngineWorldMatrix,
            &EngineRigQuery}; }

void Stream_Prepare(const StreamContext* context) { g_poseStreamHooks->prepare(context); }

// True only if the index lies inside the skeleton and the pose has records. The accessors below
// index with the bone unchecked, so this is the test to make first. It does not run the prepare
// hook.
bool PoseStream_HasBone(const StreamContext* context, int32_t index) {
    const SkeletonDescription* skeleton = context->skeleton;
    return skeleton != nullptr && index >= 0 && index < skeleton->boneCount && Records(context) != nullptr;
}

void Bone_GetLocalPosition(const BoneRef* bone, const StreamContext* context, Vector3f* out) {
    const BoneTRS* record = Record(bone, context);
    *out = record != nullptr ? Xyz(record->position) : Vector3f{0, 0, 0};
}
// A missing record reads as scale zero, not one, so a caller that multiplies by it gets zero.
void Bone_GetLocalScale(const BoneRef* bone, const StreamContext* context, Vector3f* out) {
    const BoneTRS* record = Record(bone, context);
    *out = record != nullptr ? Xyz(record->scale) : Vector3f{0, 0, 0};
}
void Bone_GetLocalRotation(const BoneRef* bone, const StreamContext* context, Quaternionf* out) {
    const BoneTRS* record = Record(bone, context);
    if (record == nullptr) {
        *out = QuaternionFallback;
        return;
    }
    // Rotations are stored as given, so the length is corrected on every read instead of on write.
    Quaternion_Normalize(out, &record->rotation);
}
// Each of the three getters calls prepare and looks up the record for itself, so the hook runs
// three times for one call.
void Bone_GetLocalTRS(const BoneRef* bone, const StreamContext* context, Vector3f* position, Quaternionf* rotation,
                      Vector3f* scale) {
    Bone_GetLocalPosition(bone, context, position);
    Bone_GetLocalRotation(bone, context, rotation);
    Bone_GetLocalScale(bone, context, scale);
}

// The local setters share one order: look up the record, store, then mark. With no record nothing
// is marked, so a lane never claims a write that did not happen.
void Bone_SetLocalPosition(const BoneRef* bone, const StreamContext* context, const Vector3f* value) {
    BoneTRS* record = Record(bone, context);
    if (record == nullptr) return;
    StoreXyz(record->position, *value);
    MarkWritten(bone, context, 0);
}
// Kept without normalising; the getter corrects the length when the rotation is read.
void Bone_SetLocalRotation(const BoneRef* bone, const StreamContext* context, const Quaternionf* value) {
    BoneTRS* record = Record(bone, context);
    if (record == nullptr) return;
    record->rotation = *value;
    MarkWritten(bone, context, 1);
}
void Bone_SetLocalScale(const BoneRef* bone, const StreamContext* context, const Vector3f* value) {
    BoneTRS* record = Record(bone, context);
    if (record == nullptr) return;
    StoreXyz(record->scale, *value);
    MarkWritten(bone, context, 2);
}

// Hands the pointers to the hook untouched. The engine version skips null parts, marks each lane
// it writes and ignores the flag.
void Bone_SetLocalTRS(const BoneRef* bone, const StreamContext* context, const Vector3f* position,
                      const Quaternionf* rotation, const Vector3f* scale, bool flag) {
    Stream_Prepare(context);
    g_poseStreamHooks->setLocalTRS(context, bone->index, position, rotation, scale, flag);
}

bool Bone_IsPositionWritten(const BoneRef* bone, const StreamContext* context) { return Written(bone, context, 0); }
bool Bone_IsRotationWritten(const BoneRef* bone, const StreamContext* context) { return Written(bone, context, 1); }
bool Bone_IsScaleWritten(const BoneRef* bone, const StreamContext* context) { return Written(bone, context, 2); }

void Bone_GetPositionRotation(const BoneRef* bone, const StreamContext* context, Vector3f* position,
                              Quaternionf* rotation) {
    Stream_Prepare(context);
    // The hook fills a temporary so that its answer is normalised before the caller sees it,
    // whatever length the hook returned.
    Quaternionf r;
    g_poseStreamHooks->worldPositionRotation(context, bone->index, position, &r);
    Quaternion_Normalize(rotation, &r);
}
// Position and rotation come from the same walk up the parents, so a caller that needs both should
// ask for both at once rather than pay for two walks.
void Bone_GetPosition(const BoneRef* bone, const StreamContext* context, Vector3f* out) {
    Quaternionf unused;
    Bone_GetPositionRotation(bone, context, out, &unused);
}
void Bone_GetRotation(const BoneRef* bone, const StreamContext* context, Quaternionf* out) {
    Vector3f unused;
    Bone_GetPositionRotation(bone, context, &unused, out);
}

void Bone_SetPosition(const BoneRef* bone, const StreamContext* context, const Vector3f* value) {
    BoneTRS* record = Record(bone, context);
    if (record == nullptr) return;
    Vector3f local = *value;
    // Bone 0 has its position stored as given; other bones are first converted into their parent's
    // space. The result depends on the ancestors as they stand now, so moving a parent afterwards
    // moves this bone too.
    if (bone->index > 0) g_poseStreamHooks->localFromWorldPosition(context, bone->index, value, &local);
    StoreXyz(record->position, local);
    MarkWritten(bone, context, 0);
}

// The engine hook converts both values to local space before storing and leaves the bone's scale
// alone.
void Bone_SetPositionRotation(const BoneRef* bone, const StreamContext* context, const Vector3f* position,
                              const Quaternionf* rotation, bool flag) {
    Stream_Prepare(context);
    g_poseStreamHooks->setPositionRotation(context, bone->index, position, rotation, flag);
}
void Bone_GetLocalMatrix(const BoneRef* bone, const StreamContext* context, float* out16) {
    Stream_Prepare(context);
    g_poseStreamHooks->localMatrix(context, bone->index, out16);
}
void Bone_GetWorldMatrix(const BoneRef* bone, const StreamContext* context, float* out16) {
    Stream_Prepare(context);
    g_poseStreamHooks->worldMatrix(context, bone->index, out16);
}

void Bone_SetRotation(const BoneRef* bone, const StreamContext* context, const Quaternionf* value) {
    BoneTRS* record = Record(bone, context);
    if (record == nullptr) return;
    // The hook writes straight into the record, so the lane is marked only after it returns. No
    // test for bone 0 is needed with the engine hook, which returns the world rotation when there
    // is no parent.
    g_poseStreamHooks->localFromWorldRotation(context, bone->index, value, &record->rotation);
    MarkWritten(bone, context, 1);
}

// The step is held by pointer, and a missing input or step reads as 0.
float Stream_GetStepValue(const StreamContext* context) {
    return context->input != nullptr && context->input->step != nullptr ? *context->input->step : 0.0f;
}

bool Stream_HasRig(const StreamContext* context) {
    return context->skeleton != nullptr && context->skeleton->rigEnabled != 0;
}

// Returns the same context, not a copy, so the result lives as long as its argument. Null tells
// the caller that no Rig_ function should be used on this stream.
const StreamContext* Stream_AsRigStream(const StreamContext* context) {
    return Stream_HasRig(context) ? context : nullptr;
}

// The output is zeroed before any check, so the early exits all leave a defined velocity.
void Stream_GetRootVelocity(const StreamContext* context, Vector3f* out) {
    *out = {0, 0, 0};
    if (!HasRootMotionOrRig(context)) {
        LogReport_Simple(kNoRootMotionMessage, __FILE__, __LINE__);
        return;
    }
    const RootMotionRecord* motion = RootMotion(context);
    // The record holds velocity times scale, so reading divides: a stored 1 with scale 0.5 gives 1
    // / 0.5 = 2. A scale of zero would divide by zero and reads as no motion.
    if (motion == nullptr || motion->scale == 0.0f) return;
    *out = {motion->value[0] / motion->scale, motion->value[1] / motion->scale, motion->value[2] / motion->scale};
}

void Stream_SetRootVelocity(const StreamContext* context, const Vector3f* value) {
    if (!HasRootMotionOrRig(context)) {
        LogReport_Simple(kNoRootMotionMessage, __FILE__, __LINE__);
        return;
    }
    RootMotionRecord* motion = RootMotion(context);
    if (motion == nullptr) return;
    const float s = motion->scale;
    // Multiplying by the scale mirrors the division in the getter: velocity 2 with scale 0.5 is
    // stored as 1. RootMotion returned a record, which proves both output pointers, so the flag
    // below can be set without another test.
    StoreXyz(motion->value, {s * value->x, s * value->y, s * value->z});
    (*context->output)->rootMotionWritten = 1;
}

void Stream_GetRootPosition(const StreamContext* context, Vector3f* out) {
    *out = {0, 0, 0};
    if (!HasRootMotionOrRig(context)) {
        LogReport_Simple(kNoRootPositionMessage, __FILE__, __LINE__);
        return;
    }
    const SkeletonDescription* skeleton = context->skeleton;
    const StreamOutput* output = context->output != nullptr ? *context->output : nullptr;
    // A stream with root motion but no skeleton passes the first check and still ends here with
    // zero, because the position is looked up by the skeleton's root index.
    if (skeleton == nullptr || output == nullptr || output->values == nullptr) return;
    const int32_t root = skeleton->rootIndex;
    if (root < 0 || root >= skeleton->boneCount) return;
    // The header word holds a byte offset counted from the word's own address, as recordsOffset
    // does, and 0 means the array is absent.
    const int64_t* word = &output->values->header[kRootArrayWord];
    if (*word == 0) return;
    const auto* roots = reinterpret_cast<const float*>(reinterpret_cast<const uint8_t*>(word) + *word);
    // Each bone takes four floats, of which the first three are the position: root 2 starts at
    // float 8.
    std::memcpy(out, roots + 4 * root, sizeof *out);
}

void Rig_SetBodyPosition(const StreamContext* rig, const Vector3f* value) {
    PrepareRig(rig);
    // Both records are written so the mirrored pose does not lag behind the main one; a missing
    // one is skipped. The pose is marked as changed even if neither exists.
    for (bool mirror : {false, true})
        if (BodyPoseRecord* body = BodyPose(rig, mirror)) StoreXyz(body->bodyPosition, *value);
    MarkPoseChanged(rig);
}

// Takes the same path as the body position. The rotation is stored at its given length and
// normalised by the getter.
void Rig_SetBodyRotation(const StreamContext* rig, const Quaternionf* value) {
    PrepareRig(rig);
    for (bool mirror : {false, true})
        if (BodyPoseRecord* body = BodyPose(rig, mirror)) body->bodyRotation = *value;
    MarkPoseChanged(rig);
}

float Rig_GetValue(const StreamContext* rig, const RigValueKey* key) {
    PrepareRig(rig);
    // Groups of the first kind are read from the mirror record when there is one, and from the
    // main record otherwise. The other groups use the main record alone.
    BodyPoseRecord* mirror = key->group >= 0 && key->group < kRigGroupAEnd ? BodyPose(rig, true) : nullptr;
    const float* value = GroupValue(mirror != nullptr ? mirror : BodyPose(rig, false), key);
    return value != nullptr ? *value : 0.0f;
}

void Rig_SetValue(const StreamContext* rig, const RigValueKey* key, float value) {
    PrepareRig(rig);
    float* target = GroupValue(BodyPose(rig, false), key);
    if (target == nullptr) return;
    *target = value;
    // A negative group has already been turned away by GroupValue, so this test needs no lower
    // bound. Writing both records keeps Rig_GetValue, which prefers the mirror for these groups,
    // in step with what was set.
    if (key->group < kRigGroupAEnd)
        if (float* mirrored = GroupValue(BodyPose(rig, true), key)) *mirrored = value;
    MarkPoseChanged(rig);
}

// Overriding one member of a goal's pair freezes the other at its current
// value, so both are served from the goal table from then on.
void Rig_SetGoalPosition(const StreamContext* rig, int32_t goal, const Vector3f* value) {
    PrepareRig(rig);
    GoalTable* goals = Goals(rig, goal);
    if (goals == nullptr) return;
    // Only the first override copies the rotation. Copying again on a later call would discard a
    // rotation set through Rig_SetGoalRotation in between.
    if (goals->goalOverridden[goal] == 0) {
        const BodyPoseRecord* body = BodyPose(rig, false);
        goals->goalRotation[goal] = body != nullptr ? body->goals[goal].baseline : QuaternionFallback;
        goals->goalOverridden[goal] = 1;
    }
    StoreXyz(goals->goalPosition[goal], *value);
}

void Rig_SetGoalRotation(const StreamContext* rig, int32_t goal, const Quaternionf* value) {
    PrepareRig(rig);
    GoalTable* goals = Goals(rig, goal);
    if (goals == nullptr) return;
    // The mirror image of Rig_SetGoalPosition: the current position is saved before the flag goes
    // up, since from then on the table is what JobGoalPosition reads. A position set earlier is
    // left alone.
    if (goals->goalOverridden[goal] == 0) {
        Vector3f current{};
        g_poseStreamHooks->goalPosition(rig, goal, &current);
        StoreXyz(goals->goalPosition[goal], current);
        goals->goalOverridden[goal] = 1;
    }
    goals->goalRotation[goal] = *value;
}

// Follows the override, and needs no range check of its own because an invalid goal ends in the
// fallback rotation. It reads directly, without the rigQuery hook that the other goal getters use.
void Rig_GetGoalRotation(const StreamContext* rig, int32_t goal, Quaternionf* out) {
    const Quaternionf q = JobGoalRotation(rig, goal);
    Quaternion_Normalize(out, &q);
}

// The member pointer tells the shared helper which field to write, so the three weight setters
// have the same preparation and range rules. Values are stored without clamping.
void Rig_SetGoalPositionWeight(const StreamContext* rig, int32_t goal, float value) {
    SetGoalFloat(rig, goal, &RigGoalRecord::positionWeight, value);
}
float Rig_GetGoalPositionWeight(const StreamContext* rig, int32_t goal) {
    return GetGoalFloat(rig, goal, &RigGoalRecord::positionWeight);
}
void Rig_SetGoalRotationWeight(const StreamContext* rig, int32_t goal, float value) {
    SetGoalFloat(rig, goal, &RigGoalRecord::rotationWeight, value);
}
float Rig_GetGoalRotationWeight(const StreamContext* rig, int32_t goal) {
    return GetGoalFloat(rig, goal, &RigGoalRecord::rotationWeight);
}
void Rig_SetHintWeight(const StreamContext* rig, int32_t goal, float value) {
    SetGoalFloat(rig, goal, &RigGoalRecord::hintWeight, value);
}
float Rig_GetHintWeight(const StreamContext* rig, int32_t goal) {
    return GetGoalFloat(rig, goal, &RigGoalRecord::hintWeight);
}

void Rig_SetHintPosition(const StreamContext* rig, int32_t goal, const Vector3f* value) {
    PrepareRig(rig);
    RigGoalRecord* record = GoalRecord(rig, goal);
    if (record == nullptr) return;
    // Unlike a goal position, the hint itself is kept in the body record; the table just notes
    // that it was set. The record is checked first, so the note is not left behind without a
    // stored hint.
    if (GoalTable* goals = Goals(rig, goal)) goals->hintSet[goal] = 1;
    StoreXyz(record->hint, *value);
}

// Only the main body record receives the target; the mirror record is not written, in contrast to
// the body position.
void Rig_SetLookAtPosition(const StreamContext* rig, const Vector3f* value) {
    PrepareRig(rig);
    if (BodyPoseRecord* body = BodyPose(rig, false)) StoreXyz(body->lookAtPosition, *value);
}

// The four look-at setters differ only in their lane mask. Where masks overlap, the call made last
// decides the shared weights.
void Rig_SetLookAtWeight(const StreamContext* rig, float value) { SetLookAtLanes(rig, kLookAtAllLanes, value); }
void Rig_SetLookAtBodyWeight(const StreamContext* rig, float value) { SetLookAtLanes(rig, kLookAtBodyLanes, value); }
void Rig_SetLookAtHeadWeight(const StreamContext* rig, float value) { SetLookAtLanes(rig, kLookAtHeadLanes, value); }
void Rig_SetLookAtHeadEyesWeight(const StreamContext* rig, float value) { SetLookAtLanes(rig, kLookAtHeadEyesLanes, value); }

// The hook runs first, while the rig is still marked as prepared. Clearing rigPrepared afterwards
// makes the next PrepareRig call rebuild from the pose just written.
void Rig_Apply(const StreamContext* rig) {
    Stream_Prepare(rig);
    g_poseStreamHooks->applyRig(rig);
    if (rig->output != nullptr && *rig->output != nullptr) (*rig->output)->poseModified = 1;
    if (rig->localPose != nullptr) rig->localPose->rigPrepared = 0;
}

namespace {

constexpr Vector3f kNoPoint{0, 0, 0};

// Same single comparison as in GoalRecord: a negative goal wraps to a large unsigned number and is
// refused.
bool HasGoal(int32_t goal) { return static_cast<uint32_t>(goal) <= 3; }

void QueryPoint(const StreamContext* rig, RigQuery query, int32_t goal, const float* in, Vector3f* out) {
    // Zeroed before the call, so a hook that writes nothing yields the zero point. Four floats are
    // reserved because the hook's output is untyped and may be a rotation.
    float answer[4] = {};
    g_poseStreamHooks->rigQuery(rig, query, goal, in, answer);
    *out = {answer[0], answer[1], answer[2]};
}
// Results from the hook are normalised here, so the rotation getters built on it need not do it
// themselves.
void QueryRotation(const StreamContext* rig, RigQuery query, int32_t goal, const float* in, Quaternionf* out) {
    float answer[4] = {};
    g_poseStreamHooks->rigQuery(rig, query, goal, in, answer);
    const Quaternionf raw{answer[0], answer[1], answer[2], answer[3]};
    Quaternion_Normalize(out, &raw);
}
// An invalid goal is answered here and never reaches the hook, which lets an implementation index
// its goals directly.
void GoalPoint(const StreamContext* rig, RigQuery query, int32_t goal, Vector3f* out) {
    if (!HasGoal(goal)) {
        *out = kNoPoint;
        return;
    }
    QueryPoint(rig, query, goal, nullptr, out);
}
void GoalRotation(const StreamContext* rig, RigQuery query, int32_t goal, Quaternionf* out) {
    if (!HasGoal(goal)) {
        *out = QuaternionFallback;
        return;
    }
    QueryRotation(rig, query, goal, nullptr, out);
}

}  // namespace

// The goal of -1 marks a query that concerns no goal; the engine hook finds no goal record for it.
void Rig_GetBodyPosition(const StreamContext* rig, Vector3f* out) {
    QueryPoint(rig, RigQuery::BodyPosition, -1, nullptr, out);
}
void Rig_GetBodyRotation(const StreamContext* rig, Quaternionf* out) {
    QueryRotation(rig, RigQuery::BodyRotation, -1, nullptr, out);
}
void Rig_GetBodyLocalPosition(const StreamContext* rig, Vector3f* out) {
    QueryPoint(rig, RigQuery::BodyLocalPosition, -1, nullptr, out);
}
void Rig_GetBodyLocalRotation(const StreamContext* rig, Quaternionf* out) {
    QueryRotation(rig, RigQuery::BodyLocalRotation, -1, nullptr, out);
}
// Gives the overridden position if there is one, in contrast to Rig_GetGoalPositionFromPose, which
// reports what the pose record holds.
void Rig_GetGoalPosition(const StreamContext* rig, int32_t goal, Vector3f* out) {
    GoalPoint(rig, RigQuery::GoalPosition, goal, out);
}
void Rig_GetGoalLocalPosition(const StreamContext* rig, int32_t goal, Vector3f* out) {
    GoalPoint(rig, RigQuery::GoalLocalPosition, goal, out);
}
void Rig_GetGoalLocalRotation(const StreamContext* rig, int32_t goal, Quaternionf* out) {
    GoalRotation(rig, RigQuery::GoalLocalRotation, goal, out);
}
void Rig_GetGoalPositionFromPose(const StreamContext* rig, int32_t goal, Vector3f* out) {
    GoalPoint(rig, RigQuery::GoalPositionFromPose, goal, out);
}
void Rig_GetGoalRotationFromPose(const StreamContext* rig, int32_t goal, Quaternionf* out) {
    GoalRotation(rig, RigQuery::GoalRotationFromPose, goal, out);
}
void Rig_GetHintPosition(const StreamContext* rig, int32_t goal, Vector3f* out) {
    GoalPoint(rig, RigQuery::HintPosition, goal, out);
}
void Rig_RigToWorldPosition(const StreamContext* rig, const Vector3f* value, Vector3f* out) {
    // Padded to four floats because the engine hook copies a whole quaternion from its input,
    // whatever the query; three floats would be read past their end.
    const float in[4] = {value->x, value->y, value->z, 0.0f};
    QueryPoint(rig, RigQuery::RigToWorldPosition, -1, in, out);
}
void Rig_WorldToRigPosition(const StreamContext* rig, const Vector3f* value, Vector3f* out) {
    const float in[4] = {value->x, value->y, value->z, 0.0f};
    QueryPoint(rig, RigQuery::WorldToRigPosition, -1, in, out);
}
// Only the orientation of the rig's frame matters here; its position has no effect on a rotation.
void Rig_RigToWorldRotation(const StreamContext* rig, const Quaternionf* value, Quaternionf* out) {
    const float in[4] = {value->x, value->y, value->z, value->w};
    QueryRotation(rig, RigQuery::RigToWorldRotation, -1, in, out);
}
void Rig_WorldToRigRotation(const StreamContext* rig, const Quaternionf* value, Quaternionf* out) {
    const float in[4] = {value->x, value->y, value->z, value->w};
    QueryRotation(rig, RigQuery::WorldToRigRotation, -1, in, out);
}

}  // namespace orrery
