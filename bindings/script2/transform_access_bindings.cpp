/*
 * Lets scripts read and write a transform through a small value made of a node address and an
 * instance id, and checks that value on each use before the node is touched. Most calls go through
 * SettledNode, which looks the id up, compares the address, raises if they disagree and otherwise
 * settles the tree's pending jobs, so that records are read afterwards. The validity test makes
 * the same checks without raising, and the reset just overwrites the value. Parent and root
 * queries work by node index, where 0 is the root, and turn the node they find back into an
 * access.
 */
#include "bindings/script2/transform_access_bindings.h"

#include "bindings/script2/script2_native.h"
#include "math/transform_ops.h"
#include "objects/identity/instance_id_map.h"
#include "scripting/entry_point_shapes.h"

namespace orrery {
namespace {

// The component the access names, found by its id in the map (nothing is
// loaded): it must still be a transform and still own the named node
// reference, so that a stale access is never followed.
TransformComponent* NamedComponent(const TransformAccess* access) {
    // A reset access has a null node and stops here, before any lookup.
    if (access == nullptr || access->node == nullptr) return nullptr;
    InstanceIdMap* map = InstanceIdMap_Get();
    if (map == nullptr) return nullptr;
    const int32_t id = static_cast<int32_t>(access->instanceId);
    InstanceIdMapBucket* bucket = InstanceIdMap_Find(map, &id);
    // A miss is reported as the end bucket, which holds no value to read, so that test has to come
    // first.
    if (bucket == map->End() || bucket->value == nullptr) return nullptr;
    EngineObject* object = bucket->value;
    // The static_cast below checks nothing itself, so the class has to be tested before it.
    if (!ClassRecord_Contains(TransformComponent_Class(), Object_ClassIndex(object))) return nullptr;
    auto* component = static_cast<TransformComponent*>(object);
    // Only addresses are compared. The access's node pointer is not followed until this has
    // matched it to the member of a component found in the map.
    return &component->transform == access->node ? component : nullptr;
}

// The node with its tree settled; raises for an access that names none.
TransformHandle SettledNode(const TransformAccess* access) {
    // The lookup runs first and short-circuits, so TransformOps_IsValid sees only an access whose
    // node address has been matched.
    if (NamedComponent(access) == nullptr || !TransformOps_IsValid(access)) {
        ScriptError error{};
        Script_MakeNullReferenceError(&error, kTransformAccessNoneMessage);
        Script_RaiseIfPending(error);
    }
    // Settling comes before the return, so callers can read records at once. They get a copy of
    // the handle, which does not follow the component if it later moves to another node.
    TransformTree_CompletePendingFence(access->node->tree);
    return *access->node;
}

// A node without a component gives the all-zero access, which later calls reject by the null node
// test in NamedComponent.
TransformAccess AccessAtNode(TransformHandle node) {
    TransformComponent* component = TransformComponent_AtNode(node.tree, node.index);
    return component != nullptr ? TransformComponent_Access(component) : TransformAccess{};
}

void CopyOut(const Float4& value, Vector3f* out) { *out = Vector3f{value.x, value.y, value.z}; }
void CopyOut(const Float4& value, Quaternionf* out) { *out = Quaternionf{value.x, value.y, value.z, value.w}; }

}  // namespace

// Unlike SettledNode, this does not settle the tree.
bool TransformAccess_IsValid(const TransformAccess* access) {
    return NamedComponent(access) != nullptr && TransformOps_IsValid(access);
}

// The old contents are not examined, so a stale access can be reset too.
void TransformAccess_Reset(TransformAccess* access) { *access = TransformAccess{}; }

// A stale access raises here rather than answering false.
bool TransformAccess_HasParent(const TransformAccess* access) { return SettledNode(access).index != 0; }

// If parentIndices holds 2 at index 5, node 5 yields the access of node 2's component. True means
// that a parent node exists: should that node have no component, the stored access is all zero and
// the result is still true.
bool TransformAccess_GetParent(const TransformAccess* access, TransformAccess* out) {
    const TransformHandle node = SettledNode(access);
    // The root is answered first, so parentIndices is not read at index 0.
    if (node.index == 0) {
        *out = TransformAccess{};
        return false;
    }
    *out = AccessAtNode(TransformHandle{node.tree, static_cast<uint32_t>(node.tree->parentIndices[node.index])});
    return true;
}

void TransformAccess_GetRoot(const TransformAccess* access, TransformAccess* out) {
    *out = AccessAtNode(TransformHandle{SettledNode(access).tree, 0});
}

// SettledNode is the innermost call, so the jobs are settled before the record is located and
// read.
void TransformAccess_GetLocalPosition(const TransformAccess* access, Vector3f* out) {
    CopyOut(TransformHandle_LocalRecord(SettledNode(access))->position, out);
}

void TransformAccess_SetLocalPosition(const TransformAccess* access, const Vector3f* value) {
    TransformTree_SetLocalPosition(SettledNode(access), Float4{value->x, value->y, value->z, 0.0f}, 0);
}

void TransformAccess_GetLocalRotation(const TransformAccess* access, Quaternionf* out) {
    CopyOut(TransformHandle_LocalRecord(SettledNode(access))->rotation, out);
}

void TransformAccess_SetLocalRotation(const TransformAccess* access, const Quaternionf* value) {
    // Called for its checks and its settling alone; the operation below takes the access, not the
    // handle.
    SettledNode(access);
    TransformOps_SetLocalRotation(access, Float4{value->x, value->y, value->z, value->w});
}

void TransformAccess_GetLocalScale(const TransformAccess* access, Vector3f* out) {
    CopyOut(TransformHandle_LocalRecord(SettledNode(access))->scale, out);
}

void TransformAccess_SetLocalScale(const TransformAccess* access, const Vector3f* value) {
    SettledNode(access);
    TransformOps_SetLocalScale(access, Float4{value->x, value->y, value->z, 0.0f});
}

void TransformAccess_GetLocalPositionAndRotation(const TransformAccess* access, Vector3f* position,
                                                 Quaternionf* rotation) {
    // One settling and one lookup serve both values, so they come from the same state of the node.
    const LocalTransform* record = TransformHandle_LocalRecord(SettledNode(access));
    CopyOut(record->position, position);
    CopyOut(record->rotation, rotation);
}

void TransformAccess_GetPositionAndRotation(const TransformAccess* access, Vector3f* position,
                                            Quaternionf* rotation) {
    Float4 p, r;
    TransformTree_WorldPositionRotation(SettledNode(access), &p, &r);
    CopyOut(p, position);
    CopyOut(r, rotation);
}

void TransformAccess_GetLocalToWorldMatrix(const TransformAccess* access, Matrix4x4f* out) {
    Matrix4x4f m;
    // The local matrix is storage lent to the routine, and the copy is made through the pointer it
    // returns while that local is still alive.
    Script2_CopyOutAffine(*TransformTree_WorldMatrix(SettledNode(access), &m), out);
}

void TransformAccess_GetWorldToLocalMatrix(const TransformAccess* access, Matrix4x4f* out) {
    Matrix4x4f m;
    Script2_CopyOutAffine(*TransformTree_WorldToLocalMatrix(SettledNode(access), &m), out);
}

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
    };
    return kTable;
}

}  // namespace orrery
