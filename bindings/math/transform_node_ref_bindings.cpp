/*
 * Lets script code read and write a transform tree through a bare tree-and-index reference. An
 * entry point passes its reference through NodeOf, which raises unless the tree is live and holds
 * that index, and only then touches node data. Getters of local values copy from the node's
 * record, while world values and matrices come from the tree routines. Setters widen and check
 * their values before the tree routine that writes them is called, so refused input leaves the
 * tree as it was. The table at the end publishes the entry points by name.
 */
#include "bindings/math/transform_node_ref_bindings.h"

#include "bindings/math/transform_input_checks.h"
#include "scripting/wrapped_natives.h"
#include "scripting/entry_point_shapes.h"

namespace orrery {
namespace {

// The node reference as the tree routines take it, checked so that a null
// or stale reference raises instead of reading outside the tree.
TransformHandle NodeOf(const TransformHandle* ref) {
    ScriptError error{};
    // A tree the engine did not make (or has destroyed) is never read.
    if (ref == nullptr || !HeldObjects_IsLive(ref->tree, &kTransformTreeHeld)) {
        // The null test comes first because the liveness test reads ref->tree. Both must end in a
        // raise that does not return, since the code below dereferences ref and its tree.
        Script_MakeNullReferenceError(&error, kTransformNodeRefTreeMessage);
        Script_RaiseIfPending(error);
    }
    // Valid indices run from 0 to nodeCount - 1: in a tree of 2 nodes, 1 passes and 2 raises. The
    // count lives in the tree, so it can be read only after the liveness test.
    if (ref->index >= ref->tree->nodeCount) {
        Script_MakeIndexOutOfRangeError(&error, kTransformNodeRefIndexMessage, static_cast<int32_t>(ref->index),
                                        static_cast<int32_t>(ref->tree->nodeCount));
        Script_RaiseIfPending(error);
    }
    // Returned by value, so callers go on with their own copy and do not read the reference again.
    return *ref;
}

// Setters take a float4 whose fourth lane is 0; the trailing 0 they receive
// asks for no extra change bits.
// Values are checked as they are widened, after the node.
Float4 Widen(const Vector3f* value, const char* argument = "value") {
    Transform_RequireFiniteVector(*value, argument);
    return Float4{value->x, value->y, value->z, 0.0f};
}
// All four lanes carry data here, and only infinities raise; a NaN that the vector overload would
// refuse gets through.
Float4 Widen(const Quaternionf* value, const char* argument = "value") {
    Transform_RequireBoundedRotation(*value, argument);
    return Float4{value->x, value->y, value->z, value->w};
}

// The fourth lane is dropped, so whatever a record holds there never reaches the script.
void CopyOut(const Float4& value, Vector3f* out) { *out = Vector3f{value.x, value.y, value.z}; }
void CopyOut(const Float4& value, Quaternionf* out) { *out = Quaternionf{value.x, value.y, value.z, value.w}; }

// Gives a reference, not a copy, and checks nothing itself: the node must come from NodeOf, and
// the lanes should be copied out before the tree changes.
const LocalTransform& RecordOf(TransformHandle node) { return *TransformHandle_LocalRecord(node); }

}  // namespace

// Turns the world pose into a local one and stores it with the same routine as the local setter.
// With a parent at (10, 0, 0) scaled by 2, world position (12, 4, 0) is stored as (1, 2, 0).
void TransformNodeRef_SetPositionAndRotation(const TransformHandle* ref, const Vector3f* position,
                                             const Quaternionf* rotation) {
    const TransformHandle node = NodeOf(ref);
    Float4 p = Widen(position, "position");
    Float4 r = Widen(rotation, "rotation");
    // Index 0 is the root, which has no parent space to convert into, so its parent entry is not
    // read.
    if (node.index != 0) {
        const TransformHandle parent{node.tree, static_cast<uint32_t>(node.tree->parentIndices[node.index])};
        // Converts p and r in place; from here on both are local to the parent.
        TransformTree_WorldToLocalPositionRotation(parent, &p, &r);
    }
    TransformTree_SetPositionRotation(node, p, r, 0);
}

void TransformNodeRef_SetLocalPositionAndRotation(const TransformHandle* ref, const Vector3f* position,
                                                  const Quaternionf* rotation) {
    const TransformHandle node = NodeOf(ref);
    const Float4 p = Widen(position, "position");
    // Both values have been checked by the time this call starts, so a refused rotation also
    // leaves the position unwritten.
    TransformTree_SetPositionRotation(node, p, Widen(rotation, "rotation"), 0);
}

void TransformNodeRef_GetPositionAndRotation(const TransformHandle* ref, Vector3f* position, Quaternionf* rotation) {
    Float4 p, r;
    // One call fills both halves of the pose. If NodeOf raises, neither output has been touched.
    TransformTree_WorldPositionRotation(NodeOf(ref), &p, &r);
    CopyOut(p, position);
    CopyOut(r, rotation);
}

void TransformNodeRef_GetLocalPositionAndRotation(const TransformHandle* ref, Vector3f* position,
                                                  Quaternionf* rotation) {
    const LocalTransform& record = RecordOf(NodeOf(ref));
    CopyOut(record.position, position);
    CopyOut(record.rotation, rotation);
}

void TransformNodeRef_GetPosition(const TransformHandle* ref, Vector3f* out) {
    Float4 p;
    // The routine returns a pointer to its result, and p is the storage lent to it; the copy is
    // taken through the returned pointer.
    CopyOut(*TransformTree_WorldPosition(NodeOf(ref), &p), out);
}

void TransformNodeRef_SetPosition(const TransformHandle* ref, const Vector3f* value) {
    // The world value goes to the tree unconverted, unlike in the combined pose setter, which does
    // the parent conversion here.
    TransformTree_SetWorldPosition(NodeOf(ref), Widen(value));
}

void TransformNodeRef_GetRotation(const TransformHandle* ref, Quaternionf* out) {
    Float4 r;
    CopyOut(*TransformTree_WorldRotation(NodeOf(ref), &r), out);
}

void TransformNodeRef_SetRotation(const TransformHandle* ref, const Quaternionf* value) {
    TransformTree_SetWorldRotation(NodeOf(ref), Widen(value));
}

void TransformNodeRef_GetLocalPosition(const TransformHandle* ref, Vector3f* out) {
    CopyOut(RecordOf(NodeOf(ref)).position, out);
}

void TransformNodeRef_SetLocalPosition(const TransformHandle* ref, const Vector3f* value) {
    TransformTree_SetLocalPosition(NodeOf(ref), Widen(value), 0);
}

void TransformNodeRef_GetLocalRotation(const TransformHandle* ref, Quaternionf* out) {
    CopyOut(RecordOf(NodeOf(ref)).rotation, out);
}

void TransformNodeRef_SetLocalRotation(const TransformHandle* ref, const Quaternionf* value) {
    TransformTree_SetLocalRotation(NodeOf(ref), Widen(value), 0);
}

void TransformNodeRef_GetLocalScale(const TransformHandle* ref, Vector3f* out) {
    CopyOut(RecordOf(NodeOf(ref)).scale, out);
}

void TransformNodeRef_SetLocalScale(const TransformHandle* ref, const Vector3f* value) {
    TransformTree_SetLocalScale(NodeOf(ref), Widen(value), 0);
}

void TransformNodeRef_GetLocalToWorldMatrix(const TransformHandle* ref, Matrix4x4f* out) {
    // The matrix is built in an aligned local and then copied out, because the caller's 16 floats
    // may start at an address not aligned for Matrix4x4f.
    Matrix4x4f m;
    Script_CopyOutAffine(*TransformTree_WorldMatrix(NodeOf(ref), &m), out);
}

void TransformNodeRef_GetWorldToLocalMatrix(const TransformHandle* ref, Matrix4x4f* out) {
    Matrix4x4f m;
    Script_CopyOutAffine(*TransformTree_WorldToLocalMatrix(NodeOf(ref), &m), out);
}

BindingTable TransformNodeRefBindings() {
    // Static storage keeps the entries in place after the function returns. Scripts find entry
    // points by these strings, so renaming a function listed through the macro also changes the
    // name scripts must use.
    static const BindingEntry kTable[] = {
        ORRERY_ENTRY_POINT(TransformNodeRef_SetPositionAndRotation),
        ORRERY_ENTRY_POINT(TransformNodeRef_SetLocalPositionAndRotation),
        ORRERY_ENTRY_POINT(TransformNodeRef_GetPositionAndRotation),
        ORRERY_ENTRY_POINT(TransformNodeRef_GetLocalPositionAndRotation),
        ORRERY_ENTRY_POINT(TransformNodeRef_GetPosition),
        ORRERY_ENTRY_POINT(TransformNodeRef_SetPosition),
        Binding("TransformTree_WorldRotation", &TransformNodeRef_GetRotation),
        ORRERY_ENTRY_POINT(TransformNodeRef_SetRotation),
        ORRERY_ENTRY_POINT(TransformNodeRef_GetLocalPosition),
        ORRERY_ENTRY_POINT(TransformNodeRef_SetLocalPosition),
        ORRERY_ENTRY_POINT(TransformNodeRef_GetLocalRotation),
        ORRERY_ENTRY_POINT(TransformNodeRef_SetLocalRotation),
        ORRERY_ENTRY_POINT(TransformNodeRef_GetLocalScale),
        ORRERY_ENTRY_POINT(TransformNodeRef_SetLocalScale),
        ORRERY_ENTRY_POINT(TransformNodeRef_GetLocalToWorldMatrix),
        ORRERY_ENTRY_POINT(TransformNodeRef_GetWorldToLocalMatrix),
    };
    return kTable;
}

}  // namespace orrery
