#include "bindings/script2/transform_hierarchy_bindings.h"

#include "bindings/script2/script2_native.h"
#include "math/transform_ops.h"

namespace orrery {
namespace {

TransformComponent* TransformOf(ScriptObject* wrapper, const char* argument) {
    return Script2_Native<TransformComponent>(wrapper, TransformComponent_Class(), argument);
}

void CopyOut(const Float4& value, Vector3f* out) {
    if (out != nullptr) *out = Vector3f{value.x, value.y, value.z};
}

}  // namespace

void Transform_SetParent(ScriptObject* transform, ScriptObject* parent, bool keepWorld) {
    TransformComponent* self = TransformOf(transform, "transform");
    TransformComponent* newParent = parent != nullptr ? TransformOf(parent, "parent") : nullptr;
    TransformOps_SetParent(self, newParent,
                           keepWorld ? kTransformParentKeepWorld : kTransformParentKeepLocal);
}

ScriptObject* Transform_GetParent(ScriptObject* transform) {
    return Script2_Wrap(TransformOf(transform, "transform")->parent);
}

void Transform_SetLocalPosition(ScriptObject* transform, const Vector3f* value) {
    TransformComponent* self = TransformOf(transform, "transform");
    Script_RequireObject(value, "value");
    TransformOps_SetLocalPosition(self, Float4{value->x, value->y, value->z, 0.0f});
}

void Transform_GetLocalPosition(ScriptObject* transform, Vector3f* out) {
    TransformComponent* self = TransformOf(transform, "transform");
    Float4 position{0, 0, 0, 0};
    if (self->transform.tree != nullptr) {
        TransformTree_CompletePendingFence(self->transform.tree);
        position = self->transform.tree->localTransforms[self->transform.index].position;
    }
    CopyOut(position, out);
}

void Transform_GetPosition(ScriptObject* transform, Vector3f* out) {
    CopyOut(TransformOps_GetPosition(TransformOf(transform, "transform")), out);
}

int32_t Transform_GetChildCount(ScriptObject* transform) {
    return static_cast<int32_t>(TransformOf(transform, "transform")->children.count);
}

ScriptObject* Transform_GetChild(ScriptObject* transform, int32_t index) {
    TransformComponent* self = TransformOf(transform, "transform");
    if (index < 0 || static_cast<uint64_t>(index) >= self->children.count) {
        ScriptError error{};
        Script_MakeOutOfRangeError(&error, kTransformChildOutOfRangeMessage, index);
        Script_RaiseIfPending(error);
        return nullptr;  // the builder gave an empty record
    }
    return Script2_Wrap(self->children[static_cast<uint64_t>(index)]);
}

BindingTable TransformHierarchyBindings() {
    static const BindingEntry kTable[] = {
        ORRERY_ENTRY_POINT(Transform_SetParent),        ORRERY_ENTRY_POINT(Transform_GetParent),
        ORRERY_ENTRY_POINT(Transform_SetLocalPosition), ORRERY_ENTRY_POINT(Transform_GetLocalPosition),
        ORRERY_ENTRY_POINT(Transform_GetPosition),      ORRERY_ENTRY_POINT(Transform_GetChildCount),
        ORRERY_ENTRY_POINT(Transform_GetChild),
    };
    return kTable;
}

}  // namespace orrery
