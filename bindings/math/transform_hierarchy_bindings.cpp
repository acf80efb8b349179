/*
 * Implements the script calls on transform components. An entry point turns its script wrapper
 * into a native component through TransformOf, checks its other arguments, and then hands the work
 * to a TransformOps function, either with the component or with a local TransformAccess made from
 * it. The few calls that touch tree data directly complete the tree's pending fence first, and
 * fall back to a neutral value when the component is bound to no tree. Results go back through
 * caller-supplied out pointers or as wrapped objects. The table at the end is what exposes the
 * functions to the script side.
 */
#include "bindings/math/transform_hierarchy_bindings.h"

#include <cmath>
#include <string>

#include "bindings/math/transform_input_checks.h"
#include "services/logging/format_string.h"
#include "services/logging/log_report.h"

#include "scripting/wrapped_natives.h"
#include "scripting/entry_point_shapes.h"
#include "math/transform_ops.h"
#include "scripting/entry_point_shapes.h"

namespace orrery {
namespace {

// Inline in every entry point: the check is most of what a short transform
// call costs beyond the engine call itself. The class test reads the range
// the math module installs from the class record at start-up, a global two
// words wide, rather than the record behind a guarded local.
[[gnu::always_inline]] inline TransformComponent* TransformOf(ScriptObject* wrapper, const char* argument) {
    EngineObject* native = ManagedToNativeObject(wrapper);
    // Must come before the class test, which reads the class index through this pointer. A wrapper
    // whose native object is gone is reported here under the argument's name.
    Script_RequireObject(native, argument);
    // The cast below is unchecked, so this range test is what makes it valid. The class record is
    // fetched only on the failing path, where its name goes into the message.
    if (!ClassIndexRange_Contains(TransformClassRange, Object_ClassIndex(native))) [[unlikely]]
        Script_RaiseArgumentError(kScriptWrongClassMessage, argument, TransformComponent_Class()->name);
    return static_cast<TransformComponent*>(native);
}

// Drops the fourth lane, which carries nothing for a position or scale. A null out is skipped
// without an error, so the getters built on these overloads accept one.
void CopyOut(const Float4& value, Vector3f* out) {
    if (out != nullptr) *out = Vector3f{value.x, value.y, value.z};
}
void CopyOut(const Float4& value, Quaternionf* out) {
    if (out != nullptr) *out = Quaternionf{value.x, value.y, value.z, value.w};
}

// The node's local record with the tree settled first; null for a transform
// bound to no tree.
const LocalTransform* SettledRecord(TransformComponent* self) {
    // The null test has to come first, since both the fence and the lookup work on the tree.
    // Completing the fence before the lookup keeps callers from reading a record that a job is
    // still writing.
    if (self->transform.tree == nullptr) return nullptr;
    TransformTree_CompletePendingFence(self->transform.tree);
    return TransformHandle_LocalRecord(self->transform);
}

// The access is copied, as the engine operations take it.
TransformAccess AccessOf(TransformComponent* self) { return TransformComponent_Access(self); }

void CopyOut(const Vector3f& value, Vector3f* out) {
    if (out != nullptr) *out = value;
}

// Returns a copy rather than the pointer. A script may pass the same vector as input and output,
// and the copy keeps the input intact whatever is written to out later.
Vector3f InputOf(const Vector3f* value, const char* argument) {
    Script_RequireObject(value, argument);
    return *value;
}

using SingleConversion = Vector3f* (*)(const TransformAccess*, Vector3f*, const Vector3f*);
// Shared body of the single-vector conversions; the engine function is the only thing that differs
// between them. The transform is checked before the value, so when both are bad the transform is
// the one reported. The answer is built in a local and copied last, which lets value and out be
// the same address.
void ConvertOne(ScriptObject* transform, const Vector3f* value, Vector3f* out, SingleConversion convert) {
    TransformComponent* self = TransformOf(transform, "transform");
    const Vector3f in = InputOf(value, "value");
    const TransformAccess access = AccessOf(self);
    Vector3f result;
    CopyOut(*convert(&access, &result, &in), out);
}

using BatchConversion = void (*)(const TransformAccess*, TransformVectorSpan, TransformVectorSpan);
// Batch counterpart of ConvertOne. The spans go to the engine function as they came, so nothing
// about their lengths or contents is checked at this level. The access is a local and its address
// is good only for the duration of the call.
void ConvertSpan(ScriptObject* transform, TransformVectorSpan in, TransformVectorSpan out, BatchConversion convert) {
    const TransformAccess access = AccessOf(TransformOf(transform, "transform"));
    convert(&access, in, out);
}

// Finds the position by scanning the parent's child list, so the cost grows with the number of
// siblings. For a parent with children A, B, C, asking for C gives 2. A component without a parent
// gives 0, which is therefore also the answer for every root.
int32_t SiblingIndexOf(const TransformComponent* self) {
    if (self->parent == nullptr) return 0;
    const LabeledArray<TransformComponent*>& siblings = self->parent->children;
    for (uint64_t i = 0; i < siblings.count; ++i)
        if (siblings[i] == self) return static_cast<int32_t>(i);
    // Reached only if the parent's list does not hold the component; the result is then one past
    // the last valid index.
    return static_cast<int32_t>(siblings.count);
}

using TreeMatrix = Matrix4x4f* (*)(TransformHandle, Matrix4x4f*);
// Shared body of the two matrix getters. Unlike CopyOut, a null out raises here, and it does so
// before any tree work is done.
void CopyOutMatrix(ScriptObject* transform, Matrix4x4f* out, TreeMatrix compute) {
    TransformComponent* self = TransformOf(transform, "transform");
    Script_RequireObject(out, "out");
    // Starts as the identity, which is what a component bound to no tree reports, since compute is
    // then never called.
    Matrix4x4f m{{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}};
    if (self->transform.tree != nullptr) {
        TransformTree_CompletePendingFence(self->transform.tree);
        compute(self->transform, &m);
    }
    Script_CopyOutAffine(m, out);
}

}  // namespace

void Transform_SetParent(ScriptObject* transform, ScriptObject* parent, bool keepWorld) {
    TransformComponent* self = TransformOf(transform, "transform");
    // A null wrapper is a legal argument and is passed on as a null parent. A non-null wrapper
    // still goes through the full check, so one whose native object is gone raises instead of
    // being taken for "no parent".
    TransformComponent* newParent = parent != nullptr ? TransformOf(parent, "parent") : nullptr;
    TransformOps_SetParent(self, newParent,
                           keepWorld ? kTransformParentKeepWorld : kTransformParentKeepLocal);
}

ScriptObject* Transform_GetParent(ScriptObject* transform) {
    // Follows the component's own parent link rather than the tree's records, so no fence is
    // completed. For a root the link is null, and that null goes to Script_WrapNative.
    return Script_WrapNative(TransformOf(transform, "transform")->parent);
}

void Transform_SetLocalPosition(ScriptObject* transform, const Vector3f* value) {
    TransformComponent* self = TransformOf(transform, "transform");
    Script_RequireObject(value, "value");
    // Checked before anything is stored: a NaN or infinity in a local position would carry into
    // the world position of this node and of the nodes below it.
    Transform_RequireFiniteVector(*value, "value");
    TransformOps_SetLocalPosition(self, Float4{value->x, value->y, value->z, 0.0f});
}

void Transform_GetLocalPosition(ScriptObject* transform, Vector3f* out) {
    TransformComponent* self = TransformOf(transform, "transform");
    Float4 position{0, 0, 0, 0};
    // Without a tree the zero vector set above is returned. With one, the fence is completed
    // before the record is read, for the same reason as in SettledRecord.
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
    // Counts direct children only; deeper descendants are not included.
    return static_cast<int32_t>(TransformOf(transform, "transform")->children.count);
}

ScriptObject* Transform_GetChild(ScriptObject* transform, int32_t index) {
    TransformComponent* self = TransformOf(transform, "transform");
    // With three children the indices 0 to 2 pass, while 3 and -1 raise. The sign is tested before
    // the cast because the count is unsigned.
    if (index < 0 || static_cast<uint64_t>(index) >= self->children.count) {
        ScriptError error{};
        Script_MakeOutOfRangeError(&error, kTransformChildOutOfRangeMessage, index);
        Script_RaiseIfPending(error);
        return nullptr;  // the builder gave an empty record
    }
    return Script_WrapNative(self->children[static_cast<uint64_t>(index)]);
}

void Transform_GetRotation(ScriptObject* transform, Quaternionf* out) {
    TransformComponent* self = TransformOf(transform, "transform");
    AccessOf(self);
    Float4 rotation;
    CopyOut(*TransformOps_GetRotation(self, &rotation, &self->transform), out);
}

void Transform_GetLocalRotation(ScriptObject* transform, Quaternionf* out) {
    const LocalTransform* record = SettledRecord(TransformOf(transform, "transform"));
    // A component bound to no tree reports the fallback rotation, the same one
    // Transform_RotateLocal starts from in that case.
    CopyOut(record != nullptr ? record->rotation : kFallbackQuaternion, out);
}

void Transform_SetLocalRotation(ScriptObject* transform, const Quaternionf* value) {
    TransformComponent* self = TransformOf(transform, "transform");
    Script_RequireObject(value, "value");
    // Rotations get their own check instead of the finite-vector one. It runs before the access is
    // made, so a refused value leaves the transform untouched.
    Transform_RequireBoundedRotation(*value, "value");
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
    Transform_RequireFiniteVector(*value, "value");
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
    // In a tree the root is node 0, so it is found directly without climbing.
    if (self->transform.tree != nullptr) return Script_WrapNative(TransformComponent_AtNode(self->transform.tree, 0));
    // Without a tree the parent links are climbed instead. A component with no parent ends the
    // loop at once and is its own root.
    TransformComponent* root = self;
    while (root->parent != nullptr) root = root->parent;
    return Script_WrapNative(root);
}

int32_t Transform_GetSiblingIndex(ScriptObject* transform) {
    return SiblingIndexOf(TransformOf(transform, "transform"));
}

bool Transform_GetHasChanged(ScriptObject* transform) {
    TransformComponent* self = TransformOf(transform, "transform");
    // Called for its two side benefits, the fence and the null-tree test; the record itself is not
    // used. An unbound component reports false.
    if (SettledRecord(self) == nullptr) return false;
    return ((self->transform.tree->changedMasks[self->transform.index] >> ScriptChangedBit) & 1u) != 0;
}

void Transform_SetHasChanged(ScriptObject* transform, bool value) {
    TransformComponent* self = TransformOf(transform, "transform");
    // An unbound component has no mask to hold the flag, so the call does nothing, and a later
    // Transform_GetHasChanged still gives false.
    if (SettledRecord(self) == nullptr) return;
    // The 1 is 64 bits wide to match the masks; shifting a plain int would fail for the upper
    // bits.
    const uint64_t bit = uint64_t{1} << ScriptChangedBit;
    TransformTree* tree = self->transform.tree;
    if (value) {
        tree->changedMasks[self->transform.index] |= bit;
        // The summary covers the whole tree, so it has to gain the bit along with the node's mask,
        // or code that looks at the summary first would pass this node by.
        tree->changedSummary |= bit;
    } else {
        // Only this node's mask is cleared. Another node may still carry the bit, so the summary
        // keeps it; a set summary bit means that some node may be marked, not that one is.
        tree->changedMasks[self->transform.index] &= ~bit;
    }
}

// Turns the local rotation about an axis of any usable length. It builds a unit quaternion from
// axis and angle, multiplies it with the current local rotation, and stores the product through
// the same engine call as Transform_SetLocalRotation.
void Transform_RotateLocal(ScriptObject* transform, const Vector3f* axis, float angle) {
    TransformComponent* self = TransformOf(transform, "transform");
    Script_RequireObject(axis, "axis");
    const float lengthSquared = axis->x * axis->x + axis->y * axis->y + axis->z * axis->z;
    // Written as a negated "greater than" so that a NaN length fails too, along with zero and very
    // short axes. Such an axis gives no direction, and the division by its length below would be
    // meaningless.
    if (!(lengthSquared > kRotateLocalAxisThreshold)) return;
    // A quaternion holds the sine and cosine of half the turn. For a quarter turn h is about
    // 0.7854, and sn and cs are both about 0.7071.
    const float h = angle * kRotateLocalHalfAngleFactor;
    const float sn = std::sin(h);
    const float cs = std::cos(h);
    const float inverseLength = 1.0f / std::sqrt(lengthSquared);
    // Scaling by the inverse length makes the axis a unit vector. The axis (0, 0, 2) has squared
    // length 4 and inverse length 0.5, so a quarter turn about it gives q = (0, 0, 0.7071,
    // 0.7071).
    const Float4 q{axis->x * inverseLength * sn, axis->y * inverseLength * sn, axis->z * inverseLength * sn, cs};
    const LocalTransform* record = SettledRecord(self);
    // Copied by value, so the record pointer is not needed once the new rotation is being stored.
    const Float4 r = record != nullptr ? record->rotation : kFallbackQuaternion;
    // This is the product q * r with the new turn on the left: r applies first, then q, so the
    // axis is read in the parent's space and not in the node's own turned axes. With r a quarter
    // turn about x, (0.7071, 0, 0, 0.7071), and q the one about z, the result is (0.5, 0.5, 0.5,
    // 0.5); swapping the factors would make y negative. As q has unit length, the product keeps
    // the length of r.
    const Float4 rotated{r.x * cs + r.w * q.x + r.z * q.y - r.y * q.z, r.y * cs + r.w * q.y + r.x * q.z - r.z * q.x,
                         r.z * cs + r.w * q.z + r.y * q.x - r.x * q.y, r.w * cs - r.x * q.x - r.y * q.y - r.z * q.z};
    const TransformAccess access = AccessOf(self);
    TransformOps_SetLocalRotation(&access, rotated);
}

void Transform_SetPosition(ScriptObject* transform, const Vector3f* value) {
    TransformComponent* self = TransformOf(transform, "transform");
    // The copy is what gets checked and what gets stored, so both steps see the same three
    // numbers.
    const Vector3f v = InputOf(value, "value");
    Transform_RequireFiniteVector(v, "value");
    const TransformAccess access = AccessOf(self);
    TransformOps_SetPosition(&access, Float4{v.x, v.y, v.z, 0.0f});
}

void Transform_SetRotation(ScriptObject* transform, const Quaternionf* value) {
    TransformComponent* self = TransformOf(transform, "transform");
    Script_RequireObject(value, "value");
    Transform_RequireBoundedRotation(*value, "value");
    const TransformAccess access = AccessOf(self);
    TransformOps_SetRotation(&access, Float4{value->x, value->y, value->z, value->w});
}

void Transform_Forward(ScriptObject* transform, const Quaternionf* rotation, bool inWorld) {
    TransformComponent* self = TransformOf(transform, "transform");
    Script_RequireObject(rotation, "rotation");
    // The pointer itself is passed on after this check, so the quaternion must stay unchanged
    // until the call below returns.
    Transform_RequireBoundedRotation(*rotation, "rotation");
    TransformOps_ComponentOp(self, rotation, inWorld);
}

void Transform_GetVectorByMode(ScriptObject* transform, int32_t mode, Vector3f* out) {
    Float4 value;
    CopyOut(*TransformOps_GetVectorByMode(TransformOf(transform, "transform"), &value, mode), out);
}

// Looser than the position setters: std::isinf is false for NaN, so only infinities raise here and
// a NaN goes through to the engine call.
void Transform_SetVectorByMode(ScriptObject* transform, const Vector3f* direction, int32_t mode) {
    TransformComponent* self = TransformOf(transform, "transform");
    Script_RequireObject(direction, "direction");
    // A NaN direction is too short to turn to and changes nothing; an
    // infinite one would normalise to NaN.
    for (const float v : {direction->x, direction->y, direction->z})
        if (std::isinf(v)) Script_RaiseNotFinite(v, "direction");
    TransformOps_SetVectorByMode(self, direction, mode);
}

void Transform_GetVectorC(ScriptObject* transform, Vector3f* out) {
    Float4 value;
    CopyOut(*TransformOps_GetVectorC(TransformOf(transform, "transform"), &value), out);
}

// This query and the two after it differ only in the engine function they call. Each goes through
// a local access, whose address must not be kept past the call.
int32_t Transform_QueryA(ScriptObject* transform) {
    const TransformAccess access = AccessOf(TransformOf(transform, "transform"));
    return TransformOps_QueryA(&access);
}
int32_t Transform_QueryB(ScriptObject* transform) {
    const TransformAccess access = AccessOf(TransformOf(transform, "transform"));
    return TransformOps_QueryB(&access);
}
int32_t Transform_QueryC(ScriptObject* transform) {
    const TransformAccess access = AccessOf(TransformOf(transform, "transform"));
    return TransformOps_QueryC(&access);
}

// The same checks as in Transform_ForwardPositionOpB; the two differ only in the engine operation
// that receives the offset.
void Transform_ForwardPositionOpA(ScriptObject* transform, const Vector3f* offset) {
    TransformComponent* self = TransformOf(transform, "transform");
    Script_RequireObject(offset, "offset");
    Transform_RequireFiniteVector(*offset, "offset");
    TransformOps_PositionOpA(self, offset);
}

void Transform_ForwardPositionOpB(ScriptObject* transform, const Vector3f* offset) {
    TransformComponent* self = TransformOf(transform, "transform");
    Script_RequireObject(offset, "offset");
    Transform_RequireFiniteVector(*offset, "offset");
    TransformOps_PositionOpB(self, offset);
}

void Transform_ApplyTwoVectors(ScriptObject* transform, const Vector3f* position, const Vector3f* scale) {
    TransformComponent* self = TransformOf(transform, "transform");
    // Both pointers are resolved before either value is tested, so a null scale is reported ahead
    // of a non-finite position. Nothing is applied unless both vectors pass.
    const Vector3f a = InputOf(position, "position");
    const Vector3f b = InputOf(scale, "scale");
    Transform_RequireFiniteVector(a, "position");
    Transform_RequireFiniteVector(b, "scale");
    TransformOps_ApplyTwoVectors(self, a, b);
}

void Transform_Convert1(ScriptObject* t, const Vector3f* v, Vector3f* out) { ConvertOne(t, v, out, &TransformOps_Convert1); }
// Written out instead of going through ConvertOne, because it calls the tree's vector transform
// itself and so has to do the validity test and the fence on its own.
void Transform_Convert2(ScriptObject* transform, const Vector3f* value, Vector3f* out) {
    TransformComponent* self = TransformOf(transform, "transform");
    const Vector3f v = InputOf(value, "value");
    const TransformAccess access = AccessOf(self);
    // Starting from the input means an access that is not valid returns the vector unchanged.
    Vector3f result = v;
    // Has to pass before access.node is followed in the two lines below.
    if (TransformOps_IsValid(&access)) {
        // The transform reads the node's records, so pending jobs on that tree must finish first.
        TransformTree_CompletePendingFence(access.node->tree);
        TransformTree_TransformVector(&result, *access.node, Float4{v.x, v.y, v.z, 0.0f}, 0);
    }
    CopyOut(result, out);
}
void Transform_Convert3(ScriptObject* t, const Vector3f* v, Vector3f* out) { ConvertOne(t, v, out, &TransformOps_Convert3); }
void Transform_Convert4(ScriptObject* t, const Vector3f* v, Vector3f* out) { ConvertOne(t, v, out, &TransformOps_Convert4); }
void Transform_Convert5(ScriptObject* t, const Vector3f* v, Vector3f* out) { ConvertOne(t, v, out, &TransformOps_Convert5); }
void Transform_Convert6(ScriptObject* t, const Vector3f* v, Vector3f* out) { ConvertOne(t, v, out, &TransformOps_Convert6); }
void Transform_ConvertBatch1(ScriptObject* t, TransformVectorSpan in, TransformVectorSpan out) { ConvertSpan(t, in, out, &TransformOps_ConvertBatch1); }
void Transform_ConvertBatch2(ScriptObject* t, TransformVectorSpan in, TransformVectorSpan out) { ConvertSpan(t, in, out, &TransformOps_ConvertBatch2); }
void Transform_ConvertBatch3(ScriptObject* t, TransformVectorSpan in, TransformVectorSpan out) { ConvertSpan(t, in, out, &TransformOps_ConvertBatch3); }
void Transform_ConvertBatch4(ScriptObject* t, TransformVectorSpan in, TransformVectorSpan out) { ConvertSpan(t, in, out, &TransformOps_ConvertBatch4); }
void Transform_ConvertBatch5(ScriptObject* t, TransformVectorSpan in, TransformVectorSpan out) { ConvertSpan(t, in, out, &TransformOps_ConvertBatch5); }
void Transform_ConvertBatch6(ScriptObject* t, TransformVectorSpan in, TransformVectorSpan out) { ConvertSpan(t, in, out, &TransformOps_ConvertBatch6); }

void Transform_DetachOp(ScriptObject* transform) { TransformOps_ComponentOp2(TransformOf(transform, "transform")); }

void Transform_SetAsFirstSibling(ScriptObject* transform) {
    // Index 0 is the front of the parent's child list.
    TransformOps_SetSiblingIndex(TransformOf(transform, "transform"), 0, true);
}

void Transform_SetAsLastSibling(ScriptObject* transform) {
    // The largest int32_t stands for "past the end". It saves looking up the sibling count here
    // and relies on the engine operation to bring the index down to the last place.
    TransformOps_SetSiblingIndex(TransformOf(transform, "transform"), 2147483647, true);
}

void Transform_SetSiblingIndex(ScriptObject* transform, int32_t index) {
    TransformOps_SetSiblingIndex(TransformOf(transform, "transform"), index, true);
}

void Transform_MoveAfterSibling(ScriptObject* transform, ScriptObject* other, bool flag) {
    TransformComponent* self = TransformOf(transform, "transform");
    // No sibling to follow means the component moves to the front.
    if (other == nullptr) {
        TransformOps_SetSiblingIndex(self, 0, flag);
        return;
    }
    TransformComponent* sibling = TransformOf(other, "sibling");
    // Components under different parents are left as they are, without an error. Two roots both
    // have a null parent and so pass this test.
    if (sibling->parent != self->parent) return;
    // The climb starts at the sibling itself, so asking to place a component after itself returns
    // here with nothing changed.
    for (const TransformComponent* at = sibling; at != nullptr; at = at->parent)
        if (at == self) return;  // the component itself or one of its descendants
    const int32_t i = SiblingIndexOf(self);
    const int32_t j = SiblingIndexOf(sibling);
    // Taking the component out shifts the siblings behind it down by one. With children A, B, C,
    // D, moving D after A has i = 3 and j = 0 and uses 1, giving A, D, B, C. Moving A after C has
    // i = 0 and j = 2 and uses 2: once A is out, C sits at 1, so 2 is the place right behind it.
    TransformOps_SetSiblingIndex(self, i > j ? j + 1 : j, flag);
}

ScriptObject* Transform_FindDescendant(ScriptObject* transform, const ScriptStringView* path, bool anyDepth) {
    TransformComponent* self = TransformOf(transform, "transform");
    // Kept as a named local so that the text behind c_str() lives until the search has returned.
    ScriptTextArg text(path);
    return Script_WrapNative(TransformOps_FindDescendant(self, text.c_str(), anyDepth));
}

bool Transform_RelationTest(ScriptObject* transform, ScriptObject* other) {
    TransformComponent* self = TransformOf(transform, "transform");
    // A null other raises here, unlike in Transform_MoveAfterSibling, and the error names the
    // argument "parent".
    TransformComponent* ancestor = TransformOf(other, "parent");
    const TransformAccess access = AccessOf(self);
    const TransformAccess otherAccess = AccessOf(ancestor);
    // The order of the arguments carries the meaning: the component being asked about comes first
    // and the possible ancestor second. Swapping them would ask the reverse question.
    return TransformOps_RelationTest(&access, &otherAccess);
}

int32_t Transform_GetTreeCapacity(ScriptObject* transform) {
    return TransformOps_GetTreeCapacity(TransformOf(transform, "transform"));
}

// Past this many nodes (about 80 bytes each) a hierarchy's arrays would
// take more memory than a machine can give; asking for more is refused
// before anything is allocated.
inline constexpr int32_t kTransformTreeCapacityLimit = 1 << 22;

// Treats the two ends differently. A request above the limit raises, while one below the current
// node count is only warned about and raised to that count. The limit itself, 4194304, is still
// accepted; 4194305 is not.
void Transform_SetTreeCapacity(ScriptObject* transform, int32_t capacity) {
    TransformComponent* self = TransformOf(transform, "transform");
    if (capacity > kTransformTreeCapacityLimit)
        Script_RaiseArgumentError("The capacity %d passed as 'capacity' is more than a hierarchy holds (%d)", capacity,
                                  kTransformTreeCapacityLimit);
    const int32_t count = TransformOps_GetTreeCount(self);
    // The arrays cannot be made smaller than the nodes they hold. With 10 nodes, a request for 4
    // logs a warning and goes on as 10; a negative request takes the same path.
    if (capacity < count) {
        std::string message;
        FormatString(message, kTransformTreeCapacityMessage, capacity, count);
        LogRecord record;
        // The record holds only a pointer into message, so the string must be complete before this
        // line and must stay alive until LogReport returns.
        record.message = message.c_str();
        record.file = __FILE__;
        // A named constant rather than the line macro, so the reported number does not move when
        // this source is edited.
        record.line = kTransformTreeCapacityLine;
        record.kind = kLogKindValueWarning;
        // Ties the warning to the component the script called on.
        record.instanceId = self->instanceId;
        LogReport(record);
        // The call still goes through to the engine with the corrected value instead of stopping
        // at the warning.
        capacity = count;
    }
    const TransformAccess access = AccessOf(self);
    TransformOps_SetTreeCapacity(&access, static_cast<int64_t>(capacity));
}

int32_t Transform_GetTreeCount(ScriptObject* transform) {
    return TransformOps_GetTreeCount(TransformOf(transform, "transform"));
}

BindingTable TransformHierarchyBindings() {
    // Static so that the entries outlive the call, whatever the returned BindingTable keeps of
    // them. A new entry point has to be listed here as well as defined above, or this table will
    // not offer it to scripts.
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
        ORRERY_ENTRY_POINT(Transform_SetPosition),      ORRERY_ENTRY_POINT(Transform_SetRotation),
        ORRERY_ENTRY_POINT(Transform_Forward),          ORRERY_ENTRY_POINT(Transform_GetVectorByMode),
        ORRERY_ENTRY_POINT(Transform_SetVectorByMode),  ORRERY_ENTRY_POINT(Transform_GetVectorC),
        ORRERY_ENTRY_POINT(Transform_QueryA),           ORRERY_ENTRY_POINT(Transform_QueryB),
        ORRERY_ENTRY_POINT(Transform_QueryC),           ORRERY_ENTRY_POINT(Transform_ForwardPositionOpA),
        ORRERY_ENTRY_POINT(Transform_ForwardPositionOpB), ORRERY_ENTRY_POINT(Transform_ApplyTwoVectors),
        ORRERY_ENTRY_POINT(Transform_Convert1),         ORRERY_ENTRY_POINT(Transform_Convert2),
        ORRERY_ENTRY_POINT(Transform_Convert3),         ORRERY_ENTRY_POINT(Transform_Convert4),
        ORRERY_ENTRY_POINT(Transform_Convert5),         ORRERY_ENTRY_POINT(Transform_Convert6),
        ORRERY_ENTRY_POINT(Transform_ConvertBatch1),    ORRERY_ENTRY_POINT(Transform_ConvertBatch2),
        ORRERY_ENTRY_POINT(Transform_ConvertBatch3),    ORRERY_ENTRY_POINT(Transform_ConvertBatch4),
        ORRERY_ENTRY_POINT(Transform_ConvertBatch5),    ORRERY_ENTRY_POINT(Transform_ConvertBatch6),
        ORRERY_ENTRY_POINT(Transform_DetachOp),         ORRERY_ENTRY_POINT(Transform_SetAsFirstSibling),
        ORRERY_ENTRY_POINT(Transform_SetAsLastSibling), ORRERY_ENTRY_POINT(Transform_SetSiblingIndex),
        ORRERY_ENTRY_POINT(Transform_MoveAfterSibling), ORRERY_ENTRY_POINT(Transform_FindDescendant),
        ORRERY_ENTRY_POINT(Transform_RelationTest),     ORRERY_ENTRY_POINT(Transform_GetTreeCapacity),
        ORRERY_ENTRY_POINT(Transform_SetTreeCapacity),  ORRERY_ENTRY_POINT(Transform_GetTreeCount),
    };
    return kTable;
}

}  // namespace orrery
