/*
 * Lets scripts read and change a transform through an access, a small value holding a node pointer
 * and an instance id that can outlive the transform it names. Calls that use the node first look
 * the id up and confirm that the transform found still owns that node, raising a null reference
 * error otherwise. They then follow one of two paths: SettledNode completes the tree's pending
 * fence and returns a handle for direct reads, while Checked returns the access for an engine
 * operation that settles the tree itself. The ById calls skip the node comparison and never raise.
 * Setters also validate the value before anything is changed.
 */
#include "bindings/math/transform_access_bindings.h"

#include "bindings/math/transform_input_checks.h"
#include "scripting/wrapped_natives.h"
#include "math/transform_ops.h"
#include "objects/identity/instance_id_map.h"
#include "render/loop/render_queue_utils.h"
#include "scripting/entry_point_shapes.h"

namespace orrery {
namespace {

// The component the access names, found by its id in the map (nothing is
// loaded): it must still be a transform and still own the named node
// reference, so that a stale access is never followed.
TransformComponent* NamedComponent(const TransformAccess* access) {
    // An all-zero access has a null node and ends here, before the map is consulted.
    if (access == nullptr || access->node == nullptr) return nullptr;
    InstanceIdMap* map = InstanceIdMap_Get();
    if (map == nullptr) return nullptr;
    const int32_t id = static_cast<int32_t>(access->instanceId);
    InstanceIdMapBucket* bucket = InstanceIdMap_Find(map, &id);
    // An id can be absent from the map or present with no object; both count as not found.
    if (bucket == map->End() || bucket->value == nullptr) return nullptr;
    EngineObject* object = bucket->value;
    // The id may name an object of another class, so this test has to come before the cast.
    if (!ClassRecord_Contains(TransformComponent_Class(), Object_ClassIndex(object))) return nullptr;
    auto* component = static_cast<TransformComponent*>(object);
    // Compares addresses only. The node pointer is not followed until it is known to lie inside a
    // live component, since for a stale access it may point to freed memory.
    return &component->transform == access->node ? component : nullptr;
}

// The node with its tree settled; raises for an access that names none.
TransformHandle SettledNode(const TransformAccess* access) {
    // The order matters: TransformOps_IsValid runs only after the node has been matched to a live
    // component.
    if (NamedComponent(access) == nullptr || !TransformOps_IsValid(access)) {
        ScriptError error{};
        Script_MakeNullReferenceError(&error, kTransformAccessNoneMessage);
        Script_RaiseIfPending(error);
    }
    // Jobs may still be writing to the tree, and callers read its records directly from the
    // returned handle. The handle is copied out only after this wait.
    TransformTree_CompletePendingFence(access->node->tree);
    return *access->node;
}

// The access itself once it is known to name its component; raises for one
// that names none. The engine operation it is handed to settles the tree.
const TransformAccess* Checked(const TransformAccess* access) {
    // Same test as in SettledNode, without the wait. Use it only in front of operations that
    // complete the fence themselves; direct tree reads need SettledNode.
    if (NamedComponent(access) == nullptr || !TransformOps_IsValid(access)) {
        ScriptError error{};
        Script_MakeNullReferenceError(&error, kTransformAccessNoneMessage);
        Script_RaiseIfPending(error);
    }
    return access;
}

// The transform the access's id names in the map, whatever node it holds;
// null when the id names no loaded transform.
TransformComponent* ComponentById(const TransformAccess* access) {
    // Looser than NamedComponent: the node is not compared, so an access with an outdated or null
    // node still finds its transform as long as the id is known.
    InstanceIdMap* map = InstanceIdMap_Get();
    if (access == nullptr || map == nullptr) return nullptr;
    const int32_t id = static_cast<int32_t>(access->instanceId);
    InstanceIdMapBucket* bucket = InstanceIdMap_Find(map, &id);
    if (bucket == map->End() || bucket->value == nullptr) return nullptr;
    // Guards the cast below, as an id can name any kind of object.
    if (!ClassRecord_Contains(TransformComponent_Class(), Object_ClassIndex(bucket->value))) return nullptr;
    return static_cast<TransformComponent*>(bucket->value);
}

using SingleConversion = Vector3f* (*)(const TransformAccess*, Vector3f*, const Vector3f*);
// Shared body of the single conversions; the engine function to run comes in as a pointer.
void ConvertOne(const TransformAccess* access, const Vector3f* value, Vector3f* out, SingleConversion convert) {
    Checked(access);
    // The input is copied and the result built in a local, so value and out may be the same
    // vector.
    const Vector3f in = *value;
    Vector3f result;
    *out = *convert(access, &result, &in);
}

// A node without a component gives the all-zero access, which TransformAccess_IsValid rejects.
TransformAccess AccessAtNode(TransformHandle node) {
    TransformComponent* component = TransformComponent_AtNode(node.tree, node.index);
    return component != nullptr ? TransformComponent_Access(component) : TransformAccess{};
}

// The type of out picks the overload; the vector form drops the fourth lane, the quaternion form
// keeps it.
void CopyOut(const Float4& value, Vector3f* out) { *out = Vector3f{value.x, value.y, value.z}; }
void CopyOut(const Float4& value, Quaternionf* out) { *out = Quaternionf{value.x, value.y, value.z, value.w}; }

}  // namespace

// The test that SettledNode and Checked make, answered as a bool instead of an error.
bool TransformAccess_IsValid(const TransformAccess* access) {
    return NamedComponent(access) != nullptr && TransformOps_IsValid(access);
}

// Clears the caller's copy only; the transform it named is not touched.
void TransformAccess_Reset(TransformAccess* access) { *access = TransformAccess{}; }

// Index 0 is the root of a tree, so any other index has a parent.
bool TransformAccess_HasParent(const TransformAccess* access) { return SettledNode(access).index != 0; }

bool TransformAccess_GetParent(const TransformAccess* access, TransformAccess* out) {
    const TransformHandle node = SettledNode(access);
    // For the root, out is cleared and parentIndices is not read.
    if (node.index == 0) {
        *out = TransformAccess{};
        return false;
    }
    *out = AccessAtNode(TransformHandle{node.tree, static_cast<uint32_t>(node.tree->parentIndices[node.index])});
    // True means the node has a parent, even if no component was found there and out is all zero.
    return true;
}

// For a node that is itself the root, this gives an access to the same transform.
void TransformAccess_GetRoot(const TransformAccess* access, TransformAccess* out) {
    *out = AccessAtNode(TransformHandle{SettledNode(access).tree, 0});
}

// Local values are read straight from the node's stored record, hence the settled tree.
void TransformAccess_GetLocalPosition(const TransformAccess* access, Vector3f* out) {
    CopyOut(TransformHandle_LocalRecord(SettledNode(access))->position, out);
}

void TransformAccess_SetLocalPosition(const TransformAccess* access, const Vector3f* value) {
    // The value is checked before the access, so when both are bad the value's error is the one
    // raised.
    Transform_RequireFiniteVector(*value, "value");
    // The fourth lane is padding for a position and is set to zero.
    TransformOps_SetLocalPosition(Checked(access), Float4{value->x, value->y, value->z, 0.0f});
}

void TransformAccess_GetLocalRotation(const TransformAccess* access, Quaternionf* out) {
    CopyOut(TransformHandle_LocalRecord(SettledNode(access))->rotation, out);
}

void TransformAccess_SetLocalRotation(const TransformAccess* access, const Quaternionf* value) {
    Transform_RequireBoundedRotation(*value, "value");
    // Called for its effects: it raises for a stale access and completes the tree's fence. The
    // returned handle is not needed, but the call is.
    SettledNode(access);
    TransformOps_SetLocalRotation(access, Float4{value->x, value->y, value->z, value->w});
}

void TransformAccess_GetLocalScale(const TransformAccess* access, Vector3f* out) {
    CopyOut(TransformHandle_LocalRecord(SettledNode(access))->scale, out);
}

void TransformAccess_SetLocalScale(const TransformAccess* access, const Vector3f* value) {
    Transform_RequireFiniteVector(*value, "value");
    // Again only for the check and the wait, as in TransformAccess_SetLocalRotation.
    SettledNode(access);
    TransformOps_SetLocalScale(access, Float4{value->x, value->y, value->z, 0.0f});
}

void TransformAccess_GetLocalPositionAndRotation(const TransformAccess* access, Vector3f* position,
                                                 Quaternionf* rotation) {
    // Settles the tree once and takes both values from the same record, so they belong together.
    const LocalTransform* record = TransformHandle_LocalRecord(SettledNode(access));
    CopyOut(record->position, position);
    CopyOut(record->rotation, rotation);
}

void TransformAccess_GetPositionAndRotation(const TransformAccess* access, Vector3f* position,
                                            Quaternionf* rotation) {
    Float4 p, r;
    // World values are computed from the tree, not stored in the local record, and both come from
    // one call.
    TransformTree_WorldPositionRotation(SettledNode(access), &p, &r);
    CopyOut(p, position);
    CopyOut(r, rotation);
}

void TransformAccess_GetLocalToWorldMatrix(const TransformAccess* access, Matrix4x4f* out) {
    Matrix4x4f m;
    // m is scratch space for the tree function; what gets copied is the matrix its returned
    // pointer names.
    Script_CopyOutAffine(*TransformTree_WorldMatrix(SettledNode(access), &m), out);
}

void TransformAccess_GetWorldToLocalMatrix(const TransformAccess* access, Matrix4x4f* out) {
    Matrix4x4f m;
    Script_CopyOutAffine(*TransformTree_WorldToLocalMatrix(SettledNode(access), &m), out);
}

void TransformAccess_GetPosition(const TransformAccess* access, Vector3f* out) {
    Float4 p;
    // Checked is enough here, because the operation completes the fence itself.
    CopyOut(*TransformOps_GetPositionByAccess(Checked(access), &p), out);
}

void TransformAccess_SetPosition(const TransformAccess* access, const Vector3f* value) {
    Transform_RequireFiniteVector(*value, "value");
    TransformOps_SetPosition(Checked(access), Float4{value->x, value->y, value->z, 0.0f});
}

void TransformAccess_GetRotation(const TransformAccess* access, Quaternionf* out) {
    Float4 r;
    CopyOut(*TransformOps_GetRotationByAccess(Checked(access), &r), out);
}

void TransformAccess_SetRotation(const TransformAccess* access, const Quaternionf* value) {
    // A rotation gets the bounded check and not the finite one used for positions and scales.
    Transform_RequireBoundedRotation(*value, "value");
    TransformOps_SetRotation(Checked(access), Float4{value->x, value->y, value->z, value->w});
}

void TransformAccess_GetWorldScale(const TransformAccess* access, Vector3f* out) {
    Float4 scale;
    // The scale is written into a local and read through the returned pointer, after SettledNode
    // has done the check and the wait.
    CopyOut(*TransformTree_WorldScale(&scale, SettledNode(access)), out);
}

void TransformAccess_SetParent(const TransformAccess* access, const TransformAccess* parent, bool keepWorld) {
    // The child is checked before the parent, so its error comes first when both are stale.
    Checked(access);
    // A parent access that is set must name a live transform as well.
    if (parent != nullptr && parent->node != nullptr) Checked(parent);
    // A null parent, or one with a null node, is passed on unchecked. The flag is normalised
    // first, so the operation sees a plain true or false.
    TransformOps_SetParentByAccess(access, parent, Script_NormaliseBool(keepWorld));
}

bool TransformAccess_RelationTest(const TransformAccess* access, const TransformAccess* other) {
    // Both accesses must be live. C++ leaves the order of the two checks open, so either error may
    // come first.
    return TransformOps_RelationTest(Checked(access), Checked(other));
}

// Reads the component's own child list without touching the tree. The result is 0 both for a
// transform with no children and for an id that names none.
int32_t TransformAccess_GetChildCountById(const TransformAccess* access) {
    TransformComponent* component = ComponentById(access);
    return component != nullptr ? static_cast<int32_t>(component->children.count) : 0;
}

// An id that names no transform is ignored without an error.
void TransformAccess_DetachOpById(const TransformAccess* access) {
    if (TransformComponent* component = ComponentById(access)) TransformOps_ComponentOp2(component);
}

int32_t TransformAccess_QueryA(const TransformAccess* access) { return TransformOps_QueryA(Checked(access)); }
int32_t TransformAccess_QueryB(const TransformAccess* access) { return TransformOps_QueryB(Checked(access)); }
int32_t TransformAccess_QueryC(const TransformAccess* access) { return TransformOps_QueryC(Checked(access)); }

// The world and local pose setters, the world move and the world turn take
// what the other setters take, checked after the access: a finite position
// or offset, a rotation without an infinite component.
void TransformAccess_ForwardOpD(const TransformAccess* access, const Vector3f* position, const Quaternionf* rotation) {
    Checked(access);
    // Position and rotation are both checked before the operation runs, so a bad rotation cannot
    // leave a new position behind.
    Transform_RequirePose(*position, *rotation);
    TransformOps_AccessOpD(access, position, rotation);
}
void TransformAccess_ForwardOpE(const TransformAccess* access, const Vector3f* position, const Quaternionf* rotation) {
    Checked(access);
    Transform_RequirePose(*position, *rotation);
    TransformOps_AccessOpE(access, position, rotation);
}
void TransformAccess_ForwardOpF(const TransformAccess* access, const Vector3f* offset) {
    Checked(access);
    Transform_RequireFiniteVector(*offset, "offset");
    TransformOps_AccessOpF(access, offset);
}
void TransformAccess_ForwardOpG(const TransformAccess* access, const Quaternionf* rotation) {
    Checked(access);
    Transform_RequireBoundedRotation(*rotation, "rotation");
    TransformOps_AccessOpG(access, rotation);
}
void TransformAccess_SetIndexedValue(const TransformAccess* access, int32_t value) {
    // Widening keeps the sign, so -1 stays -1; the value's range is not checked here.
    TransformOps_AccessOpH(Checked(access), static_cast<int64_t>(value));
}

void TransformAccess_Convert1(const TransformAccess* a, const Vector3f* v, Vector3f* out) { ConvertOne(a, v, out, &TransformOps_Convert1); }
void TransformAccess_Convert2(const TransformAccess* access, const Vector3f* value, Vector3f* out) {
    // This one reads the tree directly instead of going through ConvertOne, so it needs the
    // settled node. The value is read before out is written, so the two may be the same vector.
    const TransformHandle node = SettledNode(access);
    Vector3f result;
    *out = *TransformTree_TransformVector(&result, node, Float4{value->x, value->y, value->z, 0.0f}, 0);
}
void TransformAccess_Convert3(const TransformAccess* a, const Vector3f* v, Vector3f* out) { ConvertOne(a, v, out, &TransformOps_Convert3); }
void TransformAccess_Convert4(const TransformAccess* a, const Vector3f* v, Vector3f* out) { ConvertOne(a, v, out, &TransformOps_Convert4); }
void TransformAccess_Convert5(const TransformAccess* a, const Vector3f* v, Vector3f* out) { ConvertOne(a, v, out, &TransformOps_Convert5); }
void TransformAccess_Convert6(const TransformAccess* a, const Vector3f* v, Vector3f* out) { ConvertOne(a, v, out, &TransformOps_Convert6); }
// In the batch forms only the access is checked here; both spans are passed on as they came, with
// no comparison of their lengths.
void TransformAccess_ConvertBatch1(const TransformAccess* a, TransformVectorSpan in, TransformVectorSpan out) { TransformOps_ConvertBatch1(Checked(a), in, out); }
void TransformAccess_ConvertBatch2(const TransformAccess* a, TransformVectorSpan in, TransformVectorSpan out) { TransformOps_ConvertBatch2(Checked(a), in, out); }
void TransformAccess_ConvertBatch3(const TransformAccess* a, TransformVectorSpan in, TransformVectorSpan out) { TransformOps_ConvertBatch3(Checked(a), in, out); }
void TransformAccess_ConvertBatch4(const TransformAccess* a, TransformVectorSpan in, TransformVectorSpan out) { TransformOps_ConvertBatch4(Checked(a), in, out); }
void TransformAccess_ConvertBatch5(const TransformAccess* a, TransformVectorSpan in, TransformVectorSpan out) { TransformOps_ConvertBatch5(Checked(a), in, out); }
void TransformAccess_ConvertBatch6(const TransformAccess* a, TransformVectorSpan in, TransformVectorSpan out) { TransformOps_ConvertBatch6(Checked(a), in, out); }

// The entries are static and so stay valid after the return. New entry points have to be added to
// this list to be part of the table.
BindingTable TransformAccessBindings() {
    static const BindingEntry kTable[] = {
        ORRERY_ENTRY_POINT(TransformAccess_IsValid),
        ORRERY_ENTRY_POINT(TransformAccess_Reset),
        ORRERY_ENTRY_POINT(TransformAccess_HasParent),
        ORRERY_ENTRY_POINT(TransformAccess_GetParent),
        ORRERY_ENTRY_POINT(TransformAccess_GetRoot),
        ORRERY_ENTRY_POINT(TransformAccess_GetLocalPosition),
        ORRERY_ENTRY_POINT(TransformAccess_SetLocalPosition),
        ORRERY_ENTRY_POINT(TransformAccess_GetLocalRotation),
        ORRERY_ENTRY_POINT(TransformAccess_SetLocalRotation),
        ORRERY_ENTRY_POINT(TransformAccess_GetLocalScale),
        ORRERY_ENTRY_POINT(TransformAccess_SetLocalScale),
        ORRERY_ENTRY_POINT(TransformAccess_GetLocalPositionAndRotation),
        ORRERY_ENTRY_POINT(TransformAccess_GetPositionAndRotation),
        ORRERY_ENTRY_POINT(TransformAccess_GetLocalToWorldMatrix),
        ORRERY_ENTRY_POINT(TransformAccess_GetWorldToLocalMatrix),
        ORRERY_ENTRY_POINT(TransformAccess_GetPosition),
        ORRERY_ENTRY_POINT(TransformAccess_SetPosition),
        ORRERY_ENTRY_POINT(TransformAccess_GetRotation),
        ORRERY_ENTRY_POINT(TransformAccess_SetRotation),
        ORRERY_ENTRY_POINT(TransformAccess_GetWorldScale),
        ORRERY_ENTRY_POINT(TransformAccess_SetParent),
        ORRERY_ENTRY_POINT(TransformAccess_RelationTest),
        ORRERY_ENTRY_POINT(TransformAccess_GetChildCountById),
        ORRERY_ENTRY_POINT(TransformAccess_DetachOpById),
        ORRERY_ENTRY_POINT(TransformAccess_QueryA),
        ORRERY_ENTRY_POINT(TransformAccess_QueryB),
        ORRERY_ENTRY_POINT(TransformAccess_QueryC),
        ORRERY_ENTRY_POINT(TransformAccess_ForwardOpD),
        ORRERY_ENTRY_POINT(TransformAccess_ForwardOpE),
        ORRERY_ENTRY_POINT(TransformAccess_ForwardOpF),
        ORRERY_ENTRY_POINT(TransformAccess_ForwardOpG),
        ORRERY_ENTRY_POINT(TransformAccess_SetIndexedValue),
        ORRERY_ENTRY_POINT(TransformAccess_Convert1),
        ORRERY_ENTRY_POINT(TransformAccess_Convert2),
        ORRERY_ENTRY_POINT(TransformAccess_Convert3),
        ORRERY_ENTRY_POINT(TransformAccess_Convert4),
        ORRERY_ENTRY_POINT(TransformAccess_Convert5),
        ORRERY_ENTRY_POINT(TransformAccess_Convert6),
        ORRERY_ENTRY_POINT(TransformAccess_ConvertBatch1),
        ORRERY_ENTRY_POINT(TransformAccess_ConvertBatch2),
        ORRERY_ENTRY_POINT(TransformAccess_ConvertBatch3),
        ORRERY_ENTRY_POINT(TransformAccess_ConvertBatch4),
        ORRERY_ENTRY_POINT(TransformAccess_ConvertBatch5),
        ORRERY_ENTRY_POINT(TransformAccess_ConvertBatch6),
    };
    return kTable;
}

}  // namespace orrery
