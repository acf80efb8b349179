#include "bindings/animation/stream_value_bindings.h"

#include "animation/stream_values.h"
#include "scripting/entry_point_shapes.h"

namespace orrery {
namespace script {
namespace {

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

namespace {

// The accessors are native and inline over the pass the job borrows; they
// neither allocate nor raise, so each entry point is its engine call.
const BindingEntry kBindings[] = {
    ORRERY_ENTRY_POINT(CachedIndex_Resolve),
    ORRERY_ENTRY_POINT(CachedIndex_ResolveAlt),
    ORRERY_ENTRY_POINT(ParamRef_GetFloat),
    ORRERY_ENTRY_POINT(ParamRef_SetFloat),
    ORRERY_ENTRY_POINT(ParamRef_GetBool),
    ORRERY_SCRIPT_ENTRY(ParamRef_SetBool),
    ORRERY_ENTRY_POINT(ParamRef_GetInt),
    ORRERY_ENTRY_POINT(ParamRef_SetInt),
    ORRERY_ENTRY_POINT(ParamRef_GetKind9),
    ORRERY_ENTRY_POINT(ParamRef_SetKind9),
    ORRERY_ENTRY_POINT(ParamRef_WasWritten),
    ORRERY_ENTRY_POINT(ParamRefs_GetInts),
    ORRERY_ENTRY_POINT(ParamRefs_GetFloats),
    ORRERY_ENTRY_POINT(ParamRefs_GetKind9),
    ORRERY_SCRIPT_ENTRY(ParamRefs_SetInts),
    ORRERY_SCRIPT_ENTRY(ParamRefs_SetFloats),
    ORRERY_SCRIPT_ENTRY(ParamRefs_SetKind9),
    ORRERY_ENTRY_POINT(SceneTransform_IsBound),
    ORRERY_ENTRY_POINT(SceneTransform_GetLocalPosition),
    ORRERY_ENTRY_POINT(SceneTransform_GetLocalScale),
    ORRERY_ENTRY_POINT(SceneTransform_GetLocalRotation),
    ORRERY_ENTRY_POINT(SceneTransform_GetLocalTRS),
    ORRERY_ENTRY_POINT(SceneTransform_GetWorldPosition),
    ORRERY_ENTRY_POINT(SceneTransform_GetWorldRotation),
    ORRERY_ENTRY_POINT(SceneTransform_GetWorldPositionRotation),
    ORRERY_ENTRY_POINT(SceneTransform_GetWorldMatrix),
    ORRERY_ENTRY_POINT(SceneProperty_IsBound),
    ORRERY_ENTRY_POINT(SceneProperty_IsResolved),
    ORRERY_ENTRY_POINT(SceneProperty_Resolve),
    ORRERY_ENTRY_POINT(SceneProperty_GetFloat),
    ORRERY_ENTRY_POINT(SceneProperty_GetInt),
    ORRERY_ENTRY_POINT(SceneProperty_GetIntRaw),
    ORRERY_ENTRY_POINT(SceneProperty_GetBool),
    ORRERY_ENTRY_POINT(SceneProperties_GetInts),
    ORRERY_ENTRY_POINT(SceneProperties_GetFloats),
    ORRERY_ENTRY_POINT(SceneProperties_GetIntsRaw),
};

}  // namespace

BindingTable StreamValueBindings_Table() { return kBindings; }

void StreamValueBindings_Register() { BindingTable_Register(kBindings); }

}  // namespace orrery
