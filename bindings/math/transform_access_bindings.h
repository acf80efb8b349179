// Script entry points on a TransformAccess, the small value scripts hold to
// name one transform component: {address of the component's node reference,
// its instance id}. They run on the main thread and settle the tree's pending
// job group before they read its records. An access that is reset (all
// zero), or whose component is gone or no longer names that node, raises the
// null-reference error instead of being followed.
#pragma once

#include <cstdint>

#include "core/numeric/numeric_conversions.h"
#include "math/transform_component.h"
#include "math/transform_ops.h"
#include "scripting/binding_table.h"

namespace orrery {

inline constexpr const char kTransformAccessNoneMessage[] = "The transform access names no transform";

bool TransformAccess_IsValid(const TransformAccess* access);
// Stores the all-zero access.
void TransformAccess_Reset(TransformAccess* access);
bool TransformAccess_HasParent(const TransformAccess* access);
// The access of the parent node's component, true; at node 0 the all-zero
// access and false.
bool TransformAccess_GetParent(const TransformAccess* access, TransformAccess* out);
// The access of the component of node 0.
void TransformAccess_GetRoot(const TransformAccess* access, TransformAccess* out);
void TransformAccess_GetLocalPosition(const TransformAccess* access, Vector3f* out);
void TransformAccess_SetLocalPosition(const TransformAccess* access, const Vector3f* value);
void TransformAccess_GetLocalRotation(const TransformAccess* access, Quaternionf* out);
void TransformAccess_SetLocalRotation(const TransformAccess* access, const Quaternionf* value);
void TransformAccess_GetLocalScale(const TransformAccess* access, Vector3f* out);
void TransformAccess_SetLocalScale(const TransformAccess* access, const Vector3f* value);
void TransformAccess_GetLocalPositionAndRotation(const TransformAccess* access, Vector3f* position,
                                                 Quaternionf* rotation);
void TransformAccess_GetPositionAndRotation(const TransformAccess* access, Vector3f* position,
                                            Quaternionf* rotation);
void TransformAccess_GetLocalToWorldMatrix(const TransformAccess* access, Matrix4x4f* out);
void TransformAccess_GetWorldToLocalMatrix(const TransformAccess* access, Matrix4x4f* out);

void TransformAccess_GetPosition(const TransformAccess* access, Vector3f* out);
void TransformAccess_SetPosition(const TransformAccess* access, const Vector3f* value);
void TransformAccess_GetRotation(const TransformAccess* access, Quaternionf* out);
void TransformAccess_SetRotation(const TransformAccess* access, const Quaternionf* value);
// The node's world scale as the renderer reads it.
void TransformAccess_GetWorldScale(const TransformAccess* access, Vector3f* out);
// Re-parents under the other access's component (an all-zero other: a root).
void TransformAccess_SetParent(const TransformAccess* access, const TransformAccess* parent, bool keepWorld);
// True when the access names the other's node or lies below it.
bool TransformAccess_RelationTest(const TransformAccess* access, const TransformAccess* other);
// The child count of the transform the access's id names, and making its
// children roots; 0 and nothing for an id that names no loaded transform.
int32_t TransformAccess_GetChildCountById(const TransformAccess* access);
void TransformAccess_DetachOpById(const TransformAccess* access);
// Depth below the root, descendant count, index in the tree.
int32_t TransformAccess_QueryA(const TransformAccess* access);
int32_t TransformAccess_QueryB(const TransformAccess* access);
int32_t TransformAccess_QueryC(const TransformAccess* access);
// World (D) or local (E) position and rotation at once, a world move (F), a
// world turn (G), the sibling index (SetIndexedValue, clamped).
void TransformAccess_ForwardOpD(const TransformAccess* access, const Vector3f* position, const Quaternionf* rotation);
void TransformAccess_ForwardOpE(const TransformAccess* access, const Vector3f* position, const Quaternionf* rotation);
void TransformAccess_ForwardOpF(const TransformAccess* access, const Vector3f* offset);
void TransformAccess_ForwardOpG(const TransformAccess* access, const Quaternionf* rotation);
void TransformAccess_SetIndexedValue(const TransformAccess* access, int32_t value);
// The conversions of the component family through the access.
void TransformAccess_Convert1(const TransformAccess* access, const Vector3f* value, Vector3f* out);
void TransformAccess_Convert2(const TransformAccess* access, const Vector3f* value, Vector3f* out);
void TransformAccess_Convert3(const TransformAccess* access, const Vector3f* value, Vector3f* out);
void TransformAccess_Convert4(const TransformAccess* access, const Vector3f* value, Vector3f* out);
void TransformAccess_Convert5(const TransformAccess* access, const Vector3f* value, Vector3f* out);
void TransformAccess_Convert6(const TransformAccess* access, const Vector3f* value, Vector3f* out);
void TransformAccess_ConvertBatch1(const TransformAccess* access, TransformVectorSpan in, TransformVectorSpan out);
void TransformAccess_ConvertBatch2(const TransformAccess* access, TransformVectorSpan in, TransformVectorSpan out);
void TransformAccess_ConvertBatch3(const TransformAccess* access, TransformVectorSpan in, TransformVectorSpan out);
void TransformAccess_ConvertBatch4(const TransformAccess* access, TransformVectorSpan in, TransformVectorSpan out);
void TransformAccess_ConvertBatch5(const TransformAccess* access, TransformVectorSpan in, TransformVectorSpan out);
void TransformAccess_ConvertBatch6(const TransformAccess* access, TransformVectorSpan in, TransformVectorSpan out);

BindingTable TransformAccessBindings();

}  // namespace orrery
