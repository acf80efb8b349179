/*
 * Exposes to scripts the pose that an animation job works on. Bone functions go through BoneCall,
 * which checks the lent context, then the bone index, and only then calls the engine accessor of
 * the same name. Stream and rig functions need no wrapper here: the table puts InLentContext
 * around the engine function itself. A bone refused for its index leaves the out parameters
 * unwritten, answers the zero value of the return type and raises an argument error.
 */
#include "bindings/animation/pose_stream_bindings.h"

#include <type_traits>

#include "animation/pose_stream.h"
#include "bindings/animation/stream_value_bindings.h"
#include "scripting/entry_point_shapes.h"
#include "scripting/script_errors.h"

namespace orrery {
namespace script {
namespace {

// A bone index from a script is checked against the skeleton before the
// accessor touches the bone's records: outside it is the argument error.
template <auto Accessor, class... Args>
auto BoneCall(const BoneRef* bone, const StreamContext* context, Args... arguments) {
    using Result = decltype(Accessor(bone, context, arguments...));
    // The return type is spelled out because the refused path and the accessor path have to agree
    // on it, for void accessors too. The error is only filled inside the lambda;
    // Script_CallWithErrorPair raises it after the lambda has returned.
    return Script_CallWithErrorPair([&](ScriptError* error) -> Result {
        // Has to come first, because both the index test and the message below use the context.
        Script_RequireLentContext(context);
        if (!PoseStream_HasBone(context, bone->index)) {
            // Needed only for the message. Index 25 on a skeleton of 20 bones is reported with
            // both numbers, and a context without a skeleton counts as 0 bones.
            const int32_t count = context->skeleton != nullptr ? context->skeleton->boneCount : 0;
            Script_MakeArgumentError(error, "Bone index %d is outside the skeleton's %d bones", bone->index, count);
            // There is no value to build for void, so the branch is chosen at compile time. For
            // the bool accessors the refused answer is false.
            if constexpr (!std::is_void_v<Result>) return Result{};
            else return;
        }
        return Accessor(bone, context, arguments...);
    });
}

// The orrery:: qualification matters in all these wrappers: each shares its name with its
// accessor, and the bare name would find the wrapper in script instead of the engine function.
void Bone_GetLocalPosition(const BoneRef* b, const StreamContext* c, Vector3f* out) {
    BoneCall<&orrery::Bone_GetLocalPosition>(b, c, out);
}
void Bone_GetLocalScale(const BoneRef* b, const StreamContext* c, Vector3f* out) {
    BoneCall<&orrery::Bone_GetLocalScale>(b, c, out);
}
void Bone_GetLocalRotation(const BoneRef* b, const StreamContext* c, Quaternionf* out) {
    BoneCall<&orrery::Bone_GetLocalRotation>(b, c, out);
}
void Bone_GetLocalTRS(const BoneRef* b, const StreamContext* c, Vector3f* position, Quaternionf* rotation,
                      Vector3f* scale) {
    // The accessor gets all three outputs or is not called at all, so a refused index leaves
    // position, rotation and scale as they were.
    BoneCall<&orrery::Bone_GetLocalTRS>(b, c, position, rotation, scale);
}
void Bone_SetLocalPosition(const BoneRef* b, const StreamContext* c, const Vector3f* value) {
    // The value is handed on by address and not read in the wrapper, so nothing dereferences it
    // when the index is refused.
    BoneCall<&orrery::Bone_SetLocalPosition>(b, c, value);
}
void Bone_SetLocalRotation(const BoneRef* b, const StreamContext* c, const Quaternionf* value) {
    BoneCall<&orrery::Bone_SetLocalRotation>(b, c, value);
}
void Bone_SetLocalScale(const BoneRef* b, const StreamContext* c, const Vector3f* value) {
    BoneCall<&orrery::Bone_SetLocalScale>(b, c, value);
}
bool Bone_IsPositionWritten(const BoneRef* b, const StreamContext* c) {
    // False can mean an unwritten position or a refused bone; only the raised error tells the two
    // apart.
    return BoneCall<&orrery::Bone_IsPositionWritten>(b, c);
}
bool Bone_IsRotationWritten(const BoneRef* b, const StreamContext* c) {
    return BoneCall<&orrery::Bone_IsRotationWritten>(b, c);
}
bool Bone_IsScaleWritten(const BoneRef* b, const StreamContext* c) { return BoneCall<&orrery::Bone_IsScaleWritten>(b, c); }
void Bone_GetPosition(const BoneRef* b, const StreamContext* c, Vector3f* out) {
    BoneCall<&orrery::Bone_GetPosition>(b, c, out);
}
void Bone_GetRotation(const BoneRef* b, const StreamContext* c, Quaternionf* out) {
    BoneCall<&orrery::Bone_GetRotation>(b, c, out);
}
void Bone_GetPositionRotation(const BoneRef* b, const StreamContext* c, Vector3f* position, Quaternionf* rotation) {
    BoneCall<&orrery::Bone_GetPositionRotation>(b, c, position, rotation);
}
void Bone_SetPosition(const BoneRef* b, const StreamContext* c, const Vector3f* value) {
    BoneCall<&orrery::Bone_SetPosition>(b, c, value);
}
void Bone_SetRotation(const BoneRef* b, const StreamContext* c, const Quaternionf* value) {
    BoneCall<&orrery::Bone_SetRotation>(b, c, value);
}
void Bone_SetLocalTRS(const BoneRef* b, const StreamContext* c, const Vector3f* position, const Quaternionf* rotation,
                      const Vector3f* scale, uint8_t flag) {
    // The flag arrives from the script as a byte and is converted here, because BoneCall passes
    // its arguments on unchanged.
    BoneCall<&orrery::Bone_SetLocalTRS>(b, c, position, rotation, scale, Script_BoolArgument(flag));
}
void Bone_SetPositionRotation(const BoneRef* b, const StreamContext* c, const Vector3f* position,
                              const Quaternionf* rotation, uint8_t flag) {
    BoneCall<&orrery::Bone_SetPositionRotation>(b, c, position, rotation, Script_BoolArgument(flag));
}
void Bone_GetLocalMatrix(const BoneRef* b, const StreamContext* c, float* out16) {
    // The pointer carries no length, so the caller has to provide room for everything the accessor
    // writes.
    BoneCall<&orrery::Bone_GetLocalMatrix>(b, c, out16);
}
void Bone_GetWorldMatrix(const BoneRef* b, const StreamContext* c, float* out16) {
    BoneCall<&orrery::Bone_GetWorldMatrix>(b, c, out16);
}

}  // namespace
}  // namespace script

namespace {

// The stream's and the rig's entry points take the context first.
#define ORRERY_LENT_CONTEXT_ENTRY(name) ::orrery::Binding(#name, &InLentContext<&::orrery::name>::Call)

// The Bone rows use the wrappers above, where the index is checked; the remaining rows wrap the
// engine function directly. A new function that takes a BoneRef first needs a BoneCall wrapper and
// a row in the first group, because InLentContext is meant for functions whose first argument is
// the context.
const BindingEntry kBindings[] = {
    ORRERY_SCRIPT_ENTRY(Bone_GetLocalPosition),
    ORRERY_SCRIPT_ENTRY(Bone_GetLocalScale),
    ORRERY_SCRIPT_ENTRY(Bone_GetLocalRotation),
    ORRERY_SCRIPT_ENTRY(Bone_GetLocalTRS),
    ORRERY_SCRIPT_ENTRY(Bone_SetLocalPosition),
    ORRERY_SCRIPT_ENTRY(Bone_SetLocalRotation),
    ORRERY_SCRIPT_ENTRY(Bone_SetLocalScale),
    ORRERY_SCRIPT_ENTRY(Bone_IsPositionWritten),
    ORRERY_SCRIPT_ENTRY(Bone_IsRotationWritten),
    ORRERY_SCRIPT_ENTRY(Bone_IsScaleWritten),
    ORRERY_SCRIPT_ENTRY(Bone_GetPosition),
    ORRERY_SCRIPT_ENTRY(Bone_GetRotation),
    ORRERY_SCRIPT_ENTRY(Bone_GetPositionRotation),
    ORRERY_SCRIPT_ENTRY(Bone_SetPosition),
    ORRERY_SCRIPT_ENTRY(Bone_SetRotation),
    ORRERY_SCRIPT_ENTRY(Bone_SetLocalTRS),
    ORRERY_SCRIPT_ENTRY(Bone_SetPositionRotation),
    ORRERY_SCRIPT_ENTRY(Bone_GetLocalMatrix),
    ORRERY_SCRIPT_ENTRY(Bone_GetWorldMatrix),
    ORRERY_LENT_CONTEXT_ENTRY(Stream_GetStepValue),
    ORRERY_LENT_CONTEXT_ENTRY(Stream_HasRig),
    ORRERY_LENT_CONTEXT_ENTRY(Stream_AsRigStream),
    ORRERY_LENT_CONTEXT_ENTRY(Stream_GetRootVelocity),
    ORRERY_LENT_CONTEXT_ENTRY(Stream_SetRootVelocity),
    ORRERY_LENT_CONTEXT_ENTRY(Stream_GetRootPosition),
    ORRERY_LENT_CONTEXT_ENTRY(Rig_SetBodyPosition),
    ORRERY_LENT_CONTEXT_ENTRY(Rig_SetBodyRotation),
    ORRERY_LENT_CONTEXT_ENTRY(Rig_GetValue),
    ORRERY_LENT_CONTEXT_ENTRY(Rig_SetValue),
    ORRERY_LENT_CONTEXT_ENTRY(Rig_SetGoalPosition),
    ORRERY_LENT_CONTEXT_ENTRY(Rig_SetGoalRotation),
    ORRERY_LENT_CONTEXT_ENTRY(Rig_GetGoalRotation),
    ORRERY_LENT_CONTEXT_ENTRY(Rig_SetGoalPositionWeight),
    ORRERY_LENT_CONTEXT_ENTRY(Rig_GetGoalPositionWeight),
    ORRERY_LENT_CONTEXT_ENTRY(Rig_SetGoalRotationWeight),
    ORRERY_LENT_CONTEXT_ENTRY(Rig_GetGoalRotationWeight),
    ORRERY_LENT_CONTEXT_ENTRY(Rig_SetHintWeight),
    ORRERY_LENT_CONTEXT_ENTRY(Rig_GetHintWeight),
    ORRERY_LENT_CONTEXT_ENTRY(Rig_SetHintPosition),
    ORRERY_LENT_CONTEXT_ENTRY(Rig_SetLookAtPosition),
    ORRERY_LENT_CONTEXT_ENTRY(Rig_SetLookAtWeight),
    ORRERY_LENT_CONTEXT_ENTRY(Rig_SetLookAtBodyWeight),
    ORRERY_LENT_CONTEXT_ENTRY(Rig_SetLookAtHeadWeight),
    ORRERY_LENT_CONTEXT_ENTRY(Rig_SetLookAtHeadEyesWeight),
    ORRERY_LENT_CONTEXT_ENTRY(Rig_Apply),
    ORRERY_LENT_CONTEXT_ENTRY(Rig_GetBodyPosition),
    ORRERY_LENT_CONTEXT_ENTRY(Rig_GetBodyRotation),
    ORRERY_LENT_CONTEXT_ENTRY(Rig_GetBodyLocalPosition),
    ORRERY_LENT_CONTEXT_ENTRY(Rig_GetBodyLocalRotation),
    ORRERY_LENT_CONTEXT_ENTRY(Rig_GetGoalPosition),
    ORRERY_LENT_CONTEXT_ENTRY(Rig_GetGoalLocalPosition),
    ORRERY_LENT_CONTEXT_ENTRY(Rig_GetGoalLocalRotation),
    ORRERY_LENT_CONTEXT_ENTRY(Rig_GetGoalPositionFromPose),
    ORRERY_LENT_CONTEXT_ENTRY(Rig_GetGoalRotationFromPose),
    ORRERY_LENT_CONTEXT_ENTRY(Rig_GetHintPosition),
    ORRERY_LENT_CONTEXT_ENTRY(Rig_RigToWorldPosition),
    ORRERY_LENT_CONTEXT_ENTRY(Rig_WorldToRigPosition),
    ORRERY_LENT_CONTEXT_ENTRY(Rig_RigToWorldRotation),
    ORRERY_LENT_CONTEXT_ENTRY(Rig_WorldToRigRotation),
};

#undef ORRERY_LENT_CONTEXT_ENTRY

}  // namespace

// Hands out the same rows that PoseStreamBindings_Register registers, for a caller that wants the
// table itself.
BindingTable PoseStreamBindings_Table() { return kBindings; }

void PoseStreamBindings_Register() { BindingTable_Register(kBindings); }

}  // namespace orrery
