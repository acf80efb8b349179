// The pose a script job reads and overwrites during an animation pass: each
// bone's local transform with the lanes that mark what the job wrote, the
// pass's step value, the root's motion and position. Writes to a bone the
// body rig maps mark the pose modified and the rig unprepared, so the pass
// merges them. Bone indices are checked against the skeleton by the callers
// (the entry points); the job thread holding the context owns it.
//
// Making the stream usable before a bone access is an engine service behind
// g_poseStreamHooks.
#pragma once

#include <cstddef>
#include <cstdint>

#include "animation/stream_values.h"
#include "core/numeric/numeric_conversions.h"
#include "services/hooks/hook_registry.h"

namespace orrery {

// A bone reference: its second word is the bone index.
struct BoneRef {
    int32_t reserved;
    int32_t index;
};
static_assert(sizeof(BoneRef) == 8);

struct BoneTRS {
    float position[4];  // w stored 0
    Quaternionf rotation;
    float scale[4];  // w stored 0
};
static_assert(sizeof(BoneTRS) == 48);

// One per bone: lanes 0 / 1 / 2 mark position / rotation / scale written.
struct BoneMask {
    uint32_t lanes[4];
};
static_assert(sizeof(BoneMask) == 16);

// The local TRS block: its word 0 is the self-relative offset of the records.
struct BoneTRSBlock {
    int64_t recordsOffset;
};

// A goal of the body pose record: its baseline rotation first.
struct RigGoalRecord {
    Quaternionf baseline;
    float position[4];
    float positionWeight;
    float rotationWeight;
    float reserved[2];
    float hint[4];
    float hintWeight;
    float tail[7];
};
static_assert(sizeof(RigGoalRecord) == 96);

// Per-degree values in three arrays; a group's elements run from its base.
inline constexpr int32_t kRigValueGroups = 16;
inline constexpr int32_t kRigGroupAEnd = 6;   // groups 0..5
inline constexpr int32_t kRigGroupBEnd = 11;  // groups 6..10
inline constexpr int32_t kRigGroupSize = 4;
inline constexpr int32_t kRigGroupAValues = kRigGroupAEnd * kRigGroupSize;
inline constexpr int32_t kRigGroupBValues = (kRigGroupBEnd - kRigGroupAEnd) * kRigGroupSize;
inline constexpr int32_t kRigGroupCValues = (kRigValueGroups - kRigGroupBEnd) * kRigGroupSize;

struct BodyPoseRecord {
    float bodyPosition[4];
    Quaternionf bodyRotation;
    float further[4];
    float lookAtPosition[4];
    float lookAtWeights[4];
    float reserved[4];
    RigGoalRecord goals[4];  // goal i at (i + 1) * 96
    float groupA[kRigGroupAValues];
    float groupB[kRigGroupBValues];
    float groupC[kRigGroupCValues];
};
static_assert(offsetof(BodyPoseRecord, lookAtWeights) == 64);
static_assert(offsetof(BodyPoseRecord, goals) == 96);

struct RigValueKey {
    int32_t group;
    int32_t element;
};

// What a rig getter asks the engine; goal queries name their goal (0..3),
// conversions take a point or rotation. Rig space is the frame of the
// skeleton's root bone in the world (the identity without a root).
enum class RigQuery : int32_t {
    BodyPosition,
    BodyRotation,
    BodyLocalPosition,  // in rig space
    BodyLocalRotation,
    GoalPosition,  // the goal as the job sees it: overridden or the engine's
    GoalLocalPosition,
    GoalLocalRotation,
    GoalPositionFromPose,  // the pose's own, whatever the job overrode
    GoalRotationFromPose,
    HintPosition,
    RigToWorldPosition,
    WorldToRigPosition,
    RigToWorldRotation,
    WorldToRigRotation,
};

struct PoseStreamHooks {
    void (*prepare)(const StreamContext* context) = nullptr;
    // Rebuilds the rig state from the skeleton, the output and the local pose.
    void (*rebuildRig)(const StreamContext* context) = nullptr;
    // The engine's current position of goal `goal` (0..3).
    void (*goalPosition)(const StreamContext* context, int32_t goal, Vector3f* out) = nullptr;
    // Applies the rig state to the pose.
    void (*applyRig)(const StreamContext* context) = nullptr;
    // The bone's world position and rotation from the skeleton and the local pose.
    void (*worldPositionRotation)(const StreamContext* context, int32_t bone, Vector3f* position,
                                  Quaternionf* rotation) = nullptr;
    // The local position / rotation that puts the bone at the world value.
    void (*localFromWorldPosition)(const StreamContext* context, int32_t bone, const Vector3f* world,
                                   Vector3f* local) = nullptr;
    void (*localFromWorldRotation)(const StreamContext* context, int32_t bone, const Quaternionf* world,
                                   Quaternionf* local) = nullptr;
    // Writes of several members at once, handed over as the job passed
    // them. The engine's own stores what it is given as the single-member
    // writes do (lanes set, the rig told); it has no use for the flag yet.
    void (*setLocalTRS)(const StreamContext* context, int32_t bone, const Vector3f* position,
                        const Quaternionf* rotation, const Vector3f* scale, bool flag) = nullptr;
    void (*setPositionRotation)(const StreamContext* context, int32_t bone, const Vector3f* position,
                                const Quaternionf* rotation, bool flag) = nullptr;
    // Column-major 4x4: the bone's own TRS, and that composed up its parents.
    void (*localMatrix)(const StreamContext* context, int32_t bone, float* out16) = nullptr;
    void (*worldMatrix)(const StreamContext* context, int32_t bone, float* out16) = nullptr;
    // A rig getter's answer into out (x, y, z[, w]); `in` is the converted value.
    void (*rigQuery)(const StreamContext* rig, RigQuery query, int32_t goal, const float* in, float* out) = nullptr;
};
extern HookSlot<PoseStreamHooks> g_poseStreamHooks;
void PoseStream_InstallHooks(const PoseStreamHooks& hooks);
void PoseStream_UninstallHooks();
// The engine's own: the pass hands jobs a usable stream already, the rig
// state is the body pose itself, a goal stands at its record's position, and
// world values compose the local pose up the skeleton's parents; rig
// getters read the body pose and the goal table.
PoseStreamHooks PoseStream_EngineHooks();

void Stream_Prepare(const StreamContext* context);
// Whether `index` names a bone of the context's skeleton with a local pose.
bool PoseStream_HasBone(const StreamContext* context, int32_t index);

void Bone_GetLocalPosition(const BoneRef* bone, const StreamContext* context, Vector3f* out);
void Bone_GetLocalScale(const BoneRef* bone, const StreamContext* context, Vector3f* out);
void Bone_GetLocalRotation(const BoneRef* bone, const StreamContext* context, Quaternionf* out);
void Bone_GetLocalTRS(const BoneRef* bone, const StreamContext* context, Vector3f* position, Quaternionf* rotation,
                      Vector3f* scale);
void Bone_SetLocalPosition(const BoneRef* bone, const StreamContext* context, const Vector3f* value);
void Bone_SetLocalRotation(const BoneRef* bone, const StreamContext* context, const Quaternionf* value);
void Bone_SetLocalScale(const BoneRef* bone, const StreamContext* context, const Vector3f* value);
// Forwarded to the engine with every value as given.
void Bone_SetLocalTRS(const BoneRef* bone, const StreamContext* context, const Vector3f* position,
                      const Quaternionf* rotation, const Vector3f* scale, bool flag);
bool Bone_IsPositionWritten(const BoneRef* bone, const StreamContext* context);
bool Bone_IsRotationWritten(const BoneRef* bone, const StreamContext* context);
bool Bone_IsScaleWritten(const BoneRef* bone, const StreamContext* context);

// World space through the skeleton's parents; rotations read normalised.
void Bone_GetPosition(const BoneRef* bone, const StreamContext* context, Vector3f* out);
void Bone_GetRotation(const BoneRef* bone, const StreamContext* context, Quaternionf* out);
void Bone_GetPositionRotation(const BoneRef* bone, const StreamContext* context, Vector3f* position,
                              Quaternionf* rotation);
// Stored as the local value that gives the world one, then marked and propagated.
void Bone_SetPosition(const BoneRef* bone, const StreamContext* context, const Vector3f* value);
void Bone_SetRotation(const BoneRef* bone, const StreamContext* context, const Quaternionf* value);
void Bone_SetPositionRotation(const BoneRef* bone, const StreamContext* context, const Vector3f* position,
                              const Quaternionf* rotation, bool flag);
void Bone_GetLocalMatrix(const BoneRef* bone, const StreamContext* context, float* out16);
void Bone_GetWorldMatrix(const BoneRef* bone, const StreamContext* context, float* out16);

float Stream_GetStepValue(const StreamContext* context);
bool Stream_HasRig(const StreamContext* context);
const StreamContext* Stream_AsRigStream(const StreamContext* context);
// Usable with root motion or a rig; otherwise logged, and the getter reads zeros.
void Stream_GetRootVelocity(const StreamContext* context, Vector3f* out);
void Stream_SetRootVelocity(const StreamContext* context, const Vector3f* value);
void Stream_GetRootPosition(const StreamContext* context, Vector3f* out);

// Rig writes prepare the rig first (once until it is unprepared again) and
// go to the body pose and, where it has one, the mirror pose. A goal index
// outside 0..3 and a group or element outside its array read 0 and store
// nothing.
void Rig_SetBodyPosition(const StreamContext* rig, const Vector3f* value);
void Rig_SetBodyRotation(const StreamContext* rig, const Quaternionf* value);
float Rig_GetValue(const StreamContext* rig, const RigValueKey* key);
void Rig_SetValue(const StreamContext* rig, const RigValueKey* key, float value);
void Rig_SetGoalPosition(const StreamContext* rig, int32_t goal, const Vector3f* value);
void Rig_SetGoalRotation(const StreamContext* rig, int32_t goal, const Quaternionf* value);
void Rig_GetGoalRotation(const StreamContext* rig, int32_t goal, Quaternionf* out);
void Rig_SetGoalPositionWeight(const StreamContext* rig, int32_t goal, float value);
float Rig_GetGoalPositionWeight(const StreamContext* rig, int32_t goal);
void Rig_SetGoalRotationWeight(const StreamContext* rig, int32_t goal, float value);
float Rig_GetGoalRotationWeight(const StreamContext* rig, int32_t goal);
void Rig_SetHintWeight(const StreamContext* rig, int32_t goal, float value);
float Rig_GetHintWeight(const StreamContext* rig, int32_t goal);
void Rig_SetHintPosition(const StreamContext* rig, int32_t goal, const Vector3f* value);
void Rig_SetLookAtPosition(const StreamContext* rig, const Vector3f* value);
// The look-at weights' lanes: 0 the whole, 1 the body, 2 the head, 3 the
// eyes; the variants set all, one, or the head's and the eyes' together.
inline constexpr uint32_t kLookAtAllLanes = 0xF;
inline constexpr uint32_t kLookAtBodyLanes = 0x2;
inline constexpr uint32_t kLookAtHeadLanes = 0x4;
inline constexpr uint32_t kLookAtHeadEyesLanes = 0xC;
void Rig_SetLookAtWeight(const StreamContext* rig, float value);
void Rig_SetLookAtBodyWeight(const StreamContext* rig, float value);
void Rig_SetLookAtHeadWeight(const StreamContext* rig, float value);
void Rig_SetLookAtHeadEyesWeight(const StreamContext* rig, float value);
// Hands the rig state to the engine; the pose is modified, the rig unprepared.
void Rig_Apply(const StreamContext* rig);

// Engine queries of the rig: positions copied, rotations normalised. A goal
// index outside 0..3 reads zeros (rotations QuaternionFallback) without
// asking the engine.
void Rig_GetBodyPosition(const StreamContext* rig, Vector3f* out);
void Rig_GetBodyRotation(const StreamContext* rig, Quaternionf* out);
void Rig_GetBodyLocalPosition(const StreamContext* rig, Vector3f* out);
void Rig_GetBodyLocalRotation(const StreamContext* rig, Quaternionf* out);
void Rig_GetGoalPosition(const StreamContext* rig, int32_t goal, Vector3f* out);
void Rig_GetGoalLocalPosition(const StreamContext* rig, int32_t goal, Vector3f* out);
void Rig_GetGoalLocalRotation(const StreamContext* rig, int32_t goal, Quaternionf* out);
void Rig_GetGoalPositionFromPose(const StreamContext* rig, int32_t goal, Vector3f* out);
void Rig_GetGoalRotationFromPose(const StreamContext* rig, int32_t goal, Quaternionf* out);
void Rig_GetHintPosition(const StreamContext* rig, int32_t goal, Vector3f* out);
void Rig_RigToWorldPosition(const StreamContext* rig, const Vector3f* value, Vector3f* out);
void Rig_WorldToRigPosition(const StreamContext* rig, const Vector3f* value, Vector3f* out);
void Rig_RigToWorldRotation(const StreamContext* rig, const Quaternionf* value, Quaternionf* out);
void Rig_WorldToRigRotation(const StreamContext* rig, const Quaternionf* value, Quaternionf* out);

}  // namespace orrery
