#include "bindings/animation/stream_value_bindings.h"

#include "animation/stream_values.h"
#include "scripting/entry_point_shapes.h"
#include "scripting/script_errors.h"

namespace orrery {
namespace script {
namespace {

// A stream context is what a script job gets from the animation pass it
// runs in; a default one (a script's empty record) belongs to no pass, and
// reading through it is the invalid-operation error rather than a read of
// whatever its null words point at. Parameter values need the pass's output
// blocks as well as its binding tables.
void RequirePass(const StreamContext* context, bool needsOutput) {
    Script_RequireLentContext(context);
    bool open = context->bindings != nullptr;
    if (needsOutput) {
        const StreamOutput* output = context->output != nullptr ? *context->output : nullptr;
        open = open && output != nullptr && output->values != nullptr && output->written != nullptr;
    }
    if (!open) [[unlikely]] {
        ScriptError error{};
        Script_MakeInvalidOperationError(&error, kNoPassMessage);
        FatalError(&error);
    }
}

// The accessor of one reference in the pass, after the reference and the
// context are checked.
template <auto Engine, bool NeedsOutput>
struct InPass;
template <class R, class Ref, class... Rest, R (*Engine)(Ref*, const StreamContext*, Rest...),
          bool NeedsOutput>
struct InPass<Engine, NeedsOutput> {
    static R Call(Ref* ref, const StreamContext* context, Rest... rest) {
        Script_RequireObject(ref, "ref");
        RequirePass(context, NeedsOutput);
        return Engine(ref, context, rest...);
    }
};

// Managed bools arrive as bytes; any nonzero byte is true.
void ParamRef_SetBool(const ParamRef* ref, const StreamContext* context, uint8_t value) {
    orrery::ParamRef_SetBool(ref, context, Script_BoolArgument(value));
}
void ParamRefs_SetInts(const StreamContext* context, ParamRef* refs, const int32_t* values, int32_t count,
                       uint8_t skipWritten) {
    orrery::ParamRefs_SetInts(context, refs, values, count, Script_BoolArgument(skipWritten));
}
void ParamRefs_SetFloats(const StreamContext* context, ParamRef* refs, const float* values, int32_t count,
                         uint8_t skipWritten) {
    orrery::ParamRefs_SetFloats(context, refs, values, count, Script_BoolArgument(skipWritten));
}
void ParamRefs_SetKind9(const StreamContext* context, ParamRef* refs, const int32_t* values, int32_t count,
                        uint8_t skipWritten) {
    orrery::ParamRefs_SetKind9(context, refs, values, count, Script_BoolArgument(skipWritten));
}

}  // namespace
}  // namespace script

void Script_RequireLentContext(const StreamContext* context) {
    Script_RequireObject(context, "context");
    if (!StreamContext_IsLent(context)) [[unlikely]] {
        ScriptError error{};
        Script_MakeInvalidOperationError(&error, kNoPassMessage);
        FatalError(&error);
    }
}

namespace {

#define ORRERY_PARAM_ENTRY(name) ::orrery::Binding(#name, &script::InPass<&name, true>::Call)
#define ORRERY_SCENE_ENTRY(name) ::orrery::Binding(#name, &script::InPass<&name, false>::Call)

// The accessors are native and inline over the pass the job borrows; they
// neither allocate nor raise once the reference and its pass are checked.
const BindingEntry kBindings[] = {
    ORRERY_SCENE_ENTRY(CachedIndex_Resolve),
    ORRERY_SCENE_ENTRY(CachedIndex_ResolveAlt),
    ORRERY_PARAM_ENTRY(ParamRef_GetFloat),
    ORRERY_PARAM_ENTRY(ParamRef_SetFloat),
    ORRERY_PARAM_ENTRY(ParamRef_GetBool),
    ::orrery::Binding("ParamRef_SetBool", &script::InPass<&script::ParamRef_SetBool, true>::Call),
    ORRERY_PARAM_ENTRY(ParamRef_GetInt),
    ORRERY_PARAM_ENTRY(ParamRef_SetInt),
    ORRERY_PARAM_ENTRY(ParamRef_GetKind9),
    ORRERY_PARAM_ENTRY(ParamRef_SetKind9),
    ORRERY_PARAM_ENTRY(ParamRef_WasWritten),
    ORRERY_ENTRY_POINT_WITH(ParamRefs_GetInts, ArrayCount<1, 3>{}, ArrayCount<2, 3>{}),
    ORRERY_ENTRY_POINT_WITH(ParamRefs_GetFloats, ArrayCount<1, 3>{}, ArrayCount<2, 3>{}),
    ORRERY_ENTRY_POINT_WITH(ParamRefs_GetKind9, ArrayCount<1, 3>{}, ArrayCount<2, 3>{}),
    ORRERY_SCRIPT_ENTRY_WITH(ParamRefs_SetInts, ArrayCount<1, 3>{}, ArrayCount<2, 3>{}),
    ORRERY_SCRIPT_ENTRY_WITH(ParamRefs_SetFloats, ArrayCount<1, 3>{}, ArrayCount<2, 3>{}),
    ORRERY_SCRIPT_ENTRY_WITH(ParamRefs_SetKind9, ArrayCount<1, 3>{}, ArrayCount<2, 3>{}),
    ORRERY_SCENE_ENTRY(SceneTransform_IsBound),
    ORRERY_SCENE_ENTRY(SceneTransform_GetLocalPosition),
    ORRERY_SCENE_ENTRY(SceneTransform_GetLocalScale),
    ORRERY_SCENE_ENTRY(SceneTransform_GetLocalRotation),
    ORRERY_SCENE_ENTRY(SceneTransform_GetLocalTRS),
    ORRERY_SCENE_ENTRY(SceneTransform_GetWorldPosition),
    ORRERY_SCENE_ENTRY(SceneTransform_GetWorldRotation),
    ORRERY_SCENE_ENTRY(SceneTransform_GetWorldPositionRotation),
    ORRERY_SCENE_ENTRY(SceneTransform_GetWorldMatrix),
    ORRERY_SCENE_ENTRY(SceneProperty_IsBound),
    ORRERY_SCENE_ENTRY(SceneProperty_IsResolved),
    ORRERY_SCENE_ENTRY(SceneProperty_Resolve),
    ORRERY_SCENE_ENTRY(SceneProperty_GetFloat),
    ORRERY_SCENE_ENTRY(SceneProperty_GetInt),
    ORRERY_SCENE_ENTRY(SceneProperty_GetIntRaw),
    ORRERY_SCENE_ENTRY(SceneProperty_GetBool),
    ORRERY_ENTRY_POINT_WITH(SceneProperties_GetInts, ArrayCount<1, 3>{}, ArrayCount<2, 3>{}),
    ORRERY_ENTRY_POINT_WITH(SceneProperties_GetFloats, ArrayCount<1, 3>{}, ArrayCount<2, 3>{}),
    ORRERY_ENTRY_POINT_WITH(SceneProperties_GetIntsRaw, ArrayCount<1, 3>{}, ArrayCount<2, 3>{}),
};

#undef ORRERY_PARAM_ENTRY
#undef ORRERY_SCENE_ENTRY

}  // namespace

BindingTable StreamValueBindings_Table() { return kBindings; }

void StreamValueBindings_Register() { BindingTable_Register(kBindings); }

}  // namespace orrery
