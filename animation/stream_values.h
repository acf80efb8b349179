// The values of an animation pass as script jobs reach them: the context a
// job receives, the pass's baked value block and written flags (arrays
// reached through self-relative 64-bit offsets), the binding tables, the
// lazily resolved parameter references with their stamp rule, and the bound
// scene properties. Nothing here allocates, locks or raises: an invalid
// reference is marked in itself (slot -1, stamp 1) and skipped. One job
// thread uses a context at a time.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/numeric/numeric_conversions.h"
#include "math/transform_tree.h"
#include "objects/identity/held_loan.h"
#include "objects/identity/held_objects.h"
#include "services/hooks/hook_registry.h"

namespace orrery {

// Header words of the value block holding the offsets of its arrays, each
// relative to the word's own address (0: absent).
inline constexpr int kValueBlockFloatWord = 7;
inline constexpr int kValueBlockIntWord = 9;
inline constexpr int kValueBlockKind9Word = 13;
inline constexpr int kWrittenFlagsFloatWord = 7;
inline constexpr int kWrittenFlagsIntWord = 9;
inline constexpr int kWrittenFlagsKind9Word = 11;

struct ValueBlock {
    int64_t header[14];
};
static_assert(offsetof(ValueBlock, header) + 8 * kValueBlockKind9Word == 104);

struct WrittenFlags {
    int64_t header[12];
};
static_assert(sizeof(WrittenFlags) == 96);

// A parameter entry: its two resolved slots near the end.
struct ParamEntry {
    uint8_t reserved[112];
    int32_t slot;
    int32_t altSlot;
};
static_assert(sizeof(ParamEntry) == 120);
static_assert(offsetof(ParamEntry, slot) == 112);

struct ScenePropertyBinding {
    uint64_t leading[3];
    void* targetA;
    int32_t targetB;
    void* targetC;
    void* targetD;
    const void* boundKey;  // non-null when bound
    float floatValue;
    int32_t intValue;
};
static_assert(sizeof(ScenePropertyBinding) == 72);
static_assert(offsetof(ScenePropertyBinding, boundKey) == 56);
static_assert(offsetof(ScenePropertyBinding, floatValue) == 64);

struct SceneTransformBinding {
    const void* node;  // non-null when bound
    TransformTree* hierarchy;
    int32_t index;  // the node's record in the hierarchy
};
static_assert(sizeof(SceneTransformBinding) == 24);

struct BindingTables {
    const ParamEntry* paramEntries;
    uint64_t paramReserved;
    uint64_t paramCount;
    const SceneTransformBinding* transformBindings;
    uint64_t transformReserved;
    uint64_t transformCount;
    ScenePropertyBinding* propertyBindings;
    uint64_t propertyReserved;
    uint64_t propertyCount;
};
static_assert(offsetof(BindingTables, transformCount) == 40);
static_assert(offsetof(BindingTables, propertyCount) == 64);

// The root's motion over the pass: the step it is scaled by, then the value.
struct RootMotionRecord {
    float scale;
    float reserved[3];
    float value[4];
};
static_assert(sizeof(RootMotionRecord) == 32);

// What the pass writes into: the value block and its flags first.
struct StreamOutput {
    ValueBlock* values;
    WrittenFlags* written;
    RootMotionRecord* rootMotion;
    uint8_t rootMotionWritten;
    void* bodyPose;
    void* mirrorBodyPose;  // may be null
    uint8_t poseModified;
};

// The goals a pose job overrides, fields in order.
struct GoalTable {
    uint8_t goalOverridden[4];
    uint8_t hintSet[4];
    float goalPosition[4][4];
    Quaternionf goalRotation[4];
};
static_assert(offsetof(GoalTable, goalPosition) == 8);
static_assert(offsetof(GoalTable, goalRotation) == 72);

struct LocalPoseState {
    void* trsBlock;
    void* boneMasks;
    GoalTable* goals;
    uint8_t rigPrepared;
    uint8_t rigClean;
};

// The skeleton a pass animates: its baked rig blob (read only inside
// blobSize), the root bone and whether it carries a body rig.
struct SkeletonDescription {
    const uint8_t* blob;
    uint64_t blobSize;
    int32_t rootIndex;  // -1: none
    uint8_t rigEnabled;
    int32_t boneCount;
};

// What the pass reads: its step value first, and whether it carries root motion.
struct StreamInput {
    const float* step;
    uint8_t hasRootMotion;
};

struct StreamContext {
    int32_t stamp;
    const SkeletonDescription* skeleton;
    StreamOutput** output;
    LocalPoseState* localPose;
    const BindingTables* bindings;
    const StreamInput* input;
};
static_assert(offsetof(StreamContext, bindings) == 32);

// A pass lends its context to the script jobs it runs for as long as they
// run: scripts hold the context by address, and only one a pass lent names
// a pass (every pointer in any other is unknown memory).
inline constexpr HeldKind kStreamContextHeld{"stream context"};
class StreamContextLoan : HeldLoan {
public:
    explicit StreamContextLoan(const StreamContext* context) : HeldLoan(context, kStreamContextHeld) {}
};
inline bool StreamContext_IsLent(const StreamContext* context) {
    return HeldObjects_IsLive(context, &kStreamContextHeld);
}

// stamp 0: never bound; 1: resolved and invalid; else the context stamp the
// slot was resolved at.
struct ParamRef {
    int32_t stamp;
    int32_t index;
    int32_t slot;
    int32_t kind;
};
static_assert(sizeof(ParamRef) == 16);

struct SceneRef {
    uint8_t enabled;
    uint8_t reserved[3];
    int32_t index;
};
static_assert(sizeof(SceneRef) == 8);

inline constexpr int32_t kParamStampUnbound = 0;
inline constexpr int32_t kParamStampInvalid = 1;
// What a bool parameter holds for true.
inline constexpr float kParamTrueValue = 1.0f;

void CachedIndex_Resolve(ParamRef* ref, const StreamContext* context);
void CachedIndex_ResolveAlt(ParamRef* ref, const StreamContext* context);

// Single values at the reference's slot and kind as they stand (the script
// side resolves first); a negative slot reads 0 / false and writes nothing.
float ParamRef_GetFloat(const ParamRef* ref, const StreamContext* context);
void ParamRef_SetFloat(const ParamRef* ref, const StreamContext* context, float value);
bool ParamRef_GetBool(const ParamRef* ref, const StreamContext* context);
void ParamRef_SetBool(const ParamRef* ref, const StreamContext* context, bool value);
int32_t ParamRef_GetInt(const ParamRef* ref, const StreamContext* context);
void ParamRef_SetInt(const ParamRef* ref, const StreamContext* context, int32_t value);
void ParamRef_GetKind9(const ParamRef* ref, const StreamContext* context, int32_t* out);
void ParamRef_SetKind9(const ParamRef* ref, const StreamContext* context, int32_t value);
bool ParamRef_WasWritten(const ParamRef* ref, const StreamContext* context);

// Bulk reads and writes over current references (re-resolved in the
// caller's array when not); null arrays or count <= 0 do nothing.
void ParamRefs_GetInts(const StreamContext* context, ParamRef* refs, int32_t* out, int32_t count);
void ParamRefs_GetFloats(const StreamContext* context, ParamRef* refs, float* out, int32_t count);
void ParamRefs_GetKind9(const StreamContext* context, ParamRef* refs, int32_t* out, int32_t count);
void ParamRefs_SetInts(const StreamContext* context, ParamRef* refs, const int32_t* values, int32_t count,
                       bool skipWritten);
void ParamRefs_SetFloats(const StreamContext* context, ParamRef* refs, const float* values, int32_t count,
                         bool skipWritten);
void ParamRefs_SetKind9(const StreamContext* context, ParamRef* refs, const int32_t* values, int32_t count,
                        bool skipWritten);

// Scene transforms: the reference's second word is the table index. A bound
// index inside the table and its hierarchy reads the node's record; any
// other reads zeros (rotations QuaternionFallback, the matrix identity).
bool SceneTransform_IsBound(const SceneRef* ref, const StreamContext* context);
void SceneTransform_GetLocalPosition(const SceneRef* ref, const StreamContext* context, Vector3f* out);
void SceneTransform_GetLocalScale(const SceneRef* ref, const StreamContext* context, Vector3f* out);
void SceneTransform_GetLocalRotation(const SceneRef* ref, const StreamContext* context, Quaternionf* out);
void SceneTransform_GetLocalTRS(const SceneRef* ref, const StreamContext* context, Vector3f* position,
                                Quaternionf* rotation, Vector3f* scale);
void SceneTransform_GetWorldPosition(const SceneRef* ref, const StreamContext* context, Vector3f* out);
void SceneTransform_GetWorldRotation(const SceneRef* ref, const StreamContext* context, Quaternionf* out);
void SceneTransform_GetWorldPositionRotation(const SceneRef* ref, const StreamContext* context, Vector3f* position,
                                             Quaternionf* rotation);
void SceneTransform_GetWorldMatrix(const SceneRef* ref, const StreamContext* context, float* out);

// Resolving a bound scene property is the engine's: the resolver fills the
// binding's four target words from its key, the finaliser then settles the
// target against the tables. The engine's own resolver takes the key itself
// as the target object (targetA; the other words cleared) and its finaliser
// keeps that target: the key is the property's holder until a pass binds
// something richer.
struct ScenePropertyHooks {
    void (*resolve)(const void* boundKey, ScenePropertyBinding* binding) = nullptr;
    void (*finalise)(ScenePropertyBinding* binding, const BindingTables* tables) = nullptr;
};
extern HookSlot<ScenePropertyHooks> g_scenePropertyHooks;
void SceneProperty_InstallHooks(const ScenePropertyHooks& hooks);
void SceneProperty_UninstallHooks();
ScenePropertyHooks SceneProperty_EngineHooks();

// Scene properties: the reference's second word is the table index,
// checked against propertyCount (unsigned) by every reader.
bool SceneProperty_IsBound(const SceneRef* ref, const StreamContext* context);
bool SceneProperty_IsResolved(const SceneRef* ref, const StreamContext* context);
// A bound property is resolved from its key; every property inside the table
// is then finalised. An index outside the table does nothing.
void SceneProperty_Resolve(const SceneRef* ref, const StreamContext* context);
float SceneProperty_GetFloat(const SceneRef* ref, const StreamContext* context);
int32_t SceneProperty_GetInt(const SceneRef* ref, const StreamContext* context);
int32_t SceneProperty_GetIntRaw(const SceneRef* ref, const StreamContext* context);
bool SceneProperty_GetBool(const SceneRef* ref, const StreamContext* context);
void SceneProperties_GetInts(const StreamContext* context, const SceneRef* refs, int32_t* out, int32_t count);
void SceneProperties_GetFloats(const StreamContext* context, const SceneRef* refs, float* out, int32_t count);
void SceneProperties_GetIntsRaw(const StreamContext* context, const SceneRef* refs, int32_t* out, int32_t count);

}  // namespace orrery
