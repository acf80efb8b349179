/*
 * Serves script calls on a transform component: each unwraps the managed object, then works on the
 * component's parent and child links or on its node in a tree. A component may be bound to no
 * tree, so code here that reaches into the tree tests for that first and otherwise answers with a
 * fixed value or does nothing. Where records or changed masks are used directly, the tree's
 * pending jobs are completed beforehand, usually through SettledRecord. Rotation and scale writes
 * go through a TransformAccess built for the call, while position and parent changes take the
 * component itself.
 */
#include "bindings/script2/transform_hierarchy_bindings.h"

#include <cmath>

#include "bindings/script2/script2_native.h"
#include "math/transform_ops.h"

namespace orrery {
namespace {

TransformComponent* TransformOf(ScriptObject* wrapper, const char* argument) {
    return Script2_Native<TransformComponent>(wrapper, TransformComponent_Class(), argument);
}

// A null out is tolerated and the result dropped; the matrix getters differ in that they require
// it.
void CopyOut(const Float4& value, Vector3f* out) {
    if (out != nullptr) *out = Vector3f{value.x, value.y, value.z};
}
void CopyOut(const Float4& value, Quaternionf* out) {
    if (out != nullptr) *out = Quaternionf{value.x, value.y, value.z, value.w};
}

// The node's local record with the tree settled first; null for a transform
// bound to no tree.
const LocalTransform* SettledRecord(TransformComponent* self) {
    // The tree test has to come first, since both the fence and the record are reached through the
    // tree.
    if (self->transform.tree == nullptr) return nullptr;
    TransformTree_CompletePendingFence(self->transform.tree);
    return TransformHandle_LocalRecord(self->transform);
}

// The access is copied, as the engine operations take it.
TransformAccess AccessOf(TransformComponent* self) { return TransformComponent_Access(self); }

// Scans the children in order and compares pointers. Under a parent listing A, B, C, asking for B
// gives 1, and a component missing from that list gives 3.
int32_t SiblingIndexOf(const TransformComponent* self) {
    // A root answers 0 just as a first child does, so the result alone cannot tell them apart.
    if (self->parent == nullptr) return 0;
    const LabeledArray<TransformComponent*>& siblings = self->parent->children;
    for (uint64_t i = 0; i < siblings.count; ++i)
        if (siblings[i] == self) return static_cast<int32_t>(i);
    return static_cast<int32_t>(siblings.count);
}

using TreeMatrix = Matrix4x4f* (*)(TransformHandle, Matrix4x4f*);
// Common body of the two matrix getters, which differ only in the routine they pass. That routine
// has to write its result into the matrix it is given, because the pointer it returns is not used
// here.
void CopyOutMatrix(ScriptObject* transform, Matrix4x4f* out, TreeMatrix compute) {
    TransformComponent* self = TransformOf(transform, "transform");
    Script_RequireObject(out, "out");
    // Starts as the identity, which is what a transform without a tree hands back.
    Matrix4x4f m{{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}};
    if (self->transform.tree != nullptr) {
        TransformTree_CompletePendingFence(self->transform.tree);
        compute(self->transform, &m);
    }
    Script2_CopyOutAffine(m, out);
}

}  // namespace

void Transform_SetParent(ScriptObject* transform, ScriptObject* parent, bool keepWorld) {
    TransformComponent* self = TransformOf(transform, "transform");
    // Null is a valid request here, so it is kept away from TransformOf, and only a real parent is
    // unwrapped.
    TransformComponent* newParent = parent != nullptr ? TransformOf(parent, "parent") : nullptr;
    TransformOps_SetParent(self, newParent,
                           keepWorld ? kTransformParentKeepWorld : kTransformParentKeepLocal);
}

// Reads the component's own parent link, so the tree is not involved; for a root the link is null.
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
    // Zero is the answer for a transform bound to no tree. Otherwise the stored position replaces
    // it, once the fence is complete.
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
    // With three children, 0, 1 and 2 pass. Negative values are turned away before the cast that
    // allows a comparison with the 64-bit count.
    if (index < 0 || static_cast<uint64_t>(index) >= self->children.count) {
        ScriptError error{};
        Script_MakeOutOfRangeError(&error, kTransformChildOutOfRangeMessage, index);
        Script_RaiseIfPending(error);
        return nullptr;  // the builder gave an empty record
    }
    return Script2_Wrap(self->children[static_cast<uint64_t>(index)]);
}

void Transform_GetRotation(ScriptObject* transform, Quaternionf* out) {
    TransformComponent* self = TransformOf(transform, "transform");
    AccessOf(self);
    Float4 rotation;
    // The operation is lent local storage and returns a pointer to the rotation, which is copied
    // out before that storage goes away.
    CopyOut(*TransformOps_GetRotation(self, &rotation, &self->transform), out);
}

void Transform_GetLocalRotation(ScriptObject* transform, Quaternionf* out) {
    // Without a tree there is no record, and kFallbackQuaternion is returned instead.
    const LocalTransform* record = SettledRecord(TransformOf(transform, "transform"));
    CopyOut(record != nullptr ? record->rotation : kFallbackQuaternion, out);
}

void Transform_SetLocalRotation(ScriptObject* transform, const Quaternionf* value) {
    TransformComponent* self = TransformOf(transform, "transform");
    Script_RequireObject(value, "value");
    // The access lives only for this call, so the pointer passed below is good until the function
    // returns.
    const TransformAccess access = AccessOf(self);
    TransformOps_SetLocalRotation(&access, Float4{value->x, value->y, value->z, value->w});
}

void Transform_GetLocalScale(ScriptObject* transform, Vector3f* out) {
    Float4 scale;
    CopyOut(*TransformOps_GetLocalScale(TransformOf(transform, "transform"), &scale), out);
}

void Transform_SetLocalScale(ScriptObject* transform, const Vector3f* value) {
    TransformComponent* self = TransformOf(transform, "transform");
    Script_RequireObject(value, "value");
    const TransformAccess access = AccessOf(self);
    TransformOps_SetLocalScale(&access, Float4{value->x, value->y, value->z, 0.0f});
}

void Transform_GetLocalToWorldMatrix(ScriptObject* transform, Matrix4x4f* out) {
    CopyOutMatrix(transform, out, &TransformTree_WorldMatrix);
}

void Transform_GetWorldToLocalMatrix(ScriptObject* transform, Matrix4x4f* out) {
    CopyOutMatrix(transform, out, &TransformTree_WorldToLocalMatrix);
}

ScriptObject* Transform_GetRoot(ScriptObject* transform) {
    TransformComponent* self = TransformOf(transform, "transform");
    // Node 0 is the root of its tree, so no walk is needed, however deep the transform lies.
    if (self->transform.tree != nullptr) return Script2_Wrap(TransformComponent_AtNode(self->transform.tree, 0));
    // Without a tree the parent links are followed upwards, and a component with no parent is its
    // own root. The loop ends only because the links form no cycle.
    TransformComponent* root = self;
    while (root->parent != nullptr) root = root->parent;
    return Script2_Wrap(root);
}

int32_t Transform_GetSiblingIndex(ScriptObject* transform) {
    return SiblingIndexOf(TransformOf(transform, "transform"));
}

bool Transform_GetHasChanged(ScriptObject* transform) {
    TransformComponent* self = TransformOf(transform, "transform");
    // Called for the tree test and the settling; the record itself is not needed, but the mask
    // must not be read while jobs are pending.
    if (SettledRecord(self) == nullptr) return false;
    // Shifts the flag down to bit 0 and masks off the rest. If ScriptChangedBit were 3, a mask of
    // binary 1010 would become 1 and read as true.
    return ((self->transform.tree->changedMasks[self->transform.index] >> ScriptChangedBit) & 1u) != 0;
}

void Transform_SetHasChanged(ScriptObject* transform, bool value) {
    TransformComponent* self = TransformOf(transform, "transform");
    if (SettledRecord(self) == nullptr) return;
    // The one is made 64 bits wide before the shift, because shifting a plain int by 32 or more is
    // undefined.
    const uint64_t bit = uint64_t{1} << ScriptChangedBit;
    TransformTree* tree = self->transform.tree;
    if (value) {
        tree->changedMasks[self->transform.index] |= bit;
        // The summary belongs to the whole tree, so setting the flag on one node marks it there as
        // well.
        tree->changedSummary |= bit;
    } else {
        // The summary bit stays set, since other nodes may still carry the flag. It therefore
        // means that some node may be flagged, not that one is.
        tree->changedMasks[self->transform.index] &= ~bit;
    }
}

void Transform_RotateLocal(ScriptObject* transform, const Vector3f* axis, float angle) {
    TransformComponent* self = TransformOf(transform, "transform");
    Script_RequireObject(axis, "axis");
    const float lengthSquared = axis->x * axis->x + axis->y * axis->y + axis->z * axis->z;
    // Written as a negated test so that a NaN length also returns, as any ordered comparison with
    // NaN is false. It also keeps zero out of the division below; the limit corresponds to an axis
    // length of about 0.000001.
    if (!(lengthSquared > kRotateLocalAxisThreshold)) return;
    // A quaternion stores the sine and cosine of half the angle. For 90 degrees h is about 0.785,
    // and both sn and cs are about 0.707.
    const float h = angle * kRotateLocalHalfAngleFactor;
    const float sn = std::sin(h);
    const float cs = std::cos(h);
    // Scales the axis to length one, so callers need not normalise it. Axis (0, 0, 2) has squared
    // length 4 and inverse length 0.5, which at 90 degrees makes q about (0, 0, 0.707, 0.707).
    const float inverseLength = 1.0f / std::sqrt(lengthSquared);
    const Float4 q{axis->x * inverseLength * sn, axis->y * inverseLength * sn, axis->z * inverseLength * sn, cs};
    // The axis is tested earlier, so a rejected one leaves without settling the tree.
    const LocalTransform* record = SettledRecord(self);
    // The rotation is copied out of the record, so the write below cannot change the values being
    // combined.
    const Float4 r = record != nullptr ? record->rotation : kFallbackQuaternion;
    const Float4 rotated{r.x * cs + r.w * q.x + r.z * q.y - r.y * q.z, r.y * cs + r.w * q.y + r.x * q.z - r.z * q.x,
                         r.z * cs + r.w * q.z + r.y * q.x - r.x * q.y, r.w * cs - r.x * q.x - r.y * q.y - r.z * q.z};
    const TransformAccess access = AccessOf(self);
    // The product is passed on as computed; nothing in this function renormalises it.
    TransformOps_SetLocalRotation(&access, rotated);
}

BindingTable TransformHierarchyBindings() {
    static const BindingEntry kTable[] = {
        ORRERY_ENTRY_POINT(Transform_SetParent),        ORRERY_ENTRY_POINT(Transform_GetParent),
        ORRERY_ENTRY_POINT(Transform_SetLocalPosition), ORRERY_ENTRY_POINT(Transform_GetLocalPosition),
        ORRERY_ENTRY_POINT(Transform_GetPosition),      ORRERY_ENTRY_POINT(Transform_GetChildCount),
        ORRERY_ENTRY_POINT(Transform_GetChild),
        ORRERY_ENTRY_POINT(Transform_GetRotation),      ORRERY_ENTRY_POINT(Transform_GetLocalRotation),
        ORRERY_ENTRY_POINT(Transform_SetLocalRotation), ORRERY_ENTRY_POINT(Transform_GetLocalScale),
        ORRERY_ENTRY_POINT(Transform_SetLocalScale),    ORRERY_ENTRY_POINT(Transform_GetLocalToWorldMatrix),
        ORRERY_ENTRY_POINT(Transform_GetWorldToLocalMatrix), ORRERY_ENTRY_POINT(Transform_GetRoot),
        ORRERY_ENTRY_POINT(Transform_GetSiblingIndex),  ORRERY_ENTRY_POINT(Transform_RotateLocal),
        ORRERY_ENTRY_POINT(Transform_GetHasChanged),    ORRERY_ENTRY_POINT(Transform_SetHasChanged),
    };
    return kTable;
}

}  // namespace orrery
