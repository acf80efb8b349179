/*
 * Lets scripts use the engine's box, ray, plane and edge offset maths on records passed by
 * address. Most functions only unpack pointers, forward to the engine and write the result through
 * an out pointer. Matrices are first copied into aligned storage, and the point array is bound to
 * a native view for the length of the call. Edge offsets are native objects that the script
 * creates, reads and changes through the accessors, and finally destroys.
 */
#include "bindings/math/bounds_geometry_bindings.h"

#include <cstdint>
#include <cstring>

#include "components/edge_offsets.h"
#include "math/bounds.h"
#include "math/box_utils.h"
#include "math/frustum_geometry.h"
#include "math/projection_services.h"
#include "objects/value_operations.h"
#include "scripting/managed_arrays.h"

namespace orrery {
namespace script {
namespace {

// Matrices from scripts need not sit on the 16-byte boundary the engine's
// matrix type asks for; null reads as the identity.
Matrix4x4f CopyMatrix(const float* source) {
    Matrix4x4f m;
    // Copying bytes asks no alignment of the source, but it reads all 16 floats, so a non-null
    // source must have that many.
    std::memcpy(m.m, source != nullptr ? source : kIdentityMatrix16, sizeof(m.m));
    return m;
}

}  // namespace

bool Box_IsPointOutside(const CenterExtentBox* box, const float* position) {
    return CenterExtentBox_IsOutside(*box, position);
}

float Box_SqrDistance(const AABB* box, const Vector3f* point) { return ::orrery::Box_SqrDistance(*box, *point); }

bool Box_IntersectRay(const AABB* box, const Ray* ray, float* outDistance) {
    // The engine function also reports a second distance, which is dropped here; the script gets
    // only the first one and the hit result.
    float exit = 0.0f;
    return Box_RayIntersection(*box, *ray, outDistance, &exit);
}

void Box_ClosestPoint(const AABB* box, const Vector3f* point, Vector3f* out) {
    // Needed only to satisfy the engine call; scripts that want this value use Box_SqrDistance.
    float distanceSquared = 0.0f;
    Box_ClosestPointTo(*point, *box, out, &distanceSquared);
}

// The plane set is {planes, count}; a null plane pointer tests no plane.
bool Planes_TestBox(const ScriptArraySpan* planeSet, const AABB* box) {
    const auto* planes = static_cast<const Plane*>(planeSet->data);
    // The count is used only when there are planes, so a null pointer with a count of 6 still
    // gives a mask of 0.
    const uint32_t mask = planes != nullptr ? Planes_MaskForCount(planeSet->count) : 0;
    return Planes_BoxTest(*box, planes, mask);
}

// The record's first word points at the matrix.
void Planes_FromMatrix(const float* const* matrixRecord, Plane* outPlanes) {
    // Must precede the copy, which reads 16 floats without looking at any length.
    ManagedArray_RequireElements("Matrix", *matrixRecord, 16, sizeof(float));
    FrustumPlanesFromMatrix(CopyMatrix(*matrixRecord), outPlanes);
}

void Bounds_FromPointArray(ScriptObject* points, const float* matrix, AABB* out) {
    LabeledArray<Vector3f> view;
    LabeledArray_Init(view, kBindingTempLabel);
    ManagedArray_BindNative(&view, &points);
    AABB bounds;
    // An empty array is passed as a null pointer with a count of 0, never as a pointer to no
    // elements. A null matrix leaves the points untransformed.
    Bounds_FromPoints(&bounds, CopyMatrix(matrix), view.count != 0 ? view.data : nullptr,
                      static_cast<uint32_t>(view.count));
    *out = bounds;
    // Released only after the bounds are computed, since the view's points are read until then.
    LabeledArray_Free(view);
}

// The leading qualifier matters: without it the call would find this wrapper itself and recurse
// without end.
EdgeOffsets* EdgeOffsets_Create() { return ::orrery::EdgeOffsets_Create(); }
void EdgeOffsets_Destroy(EdgeOffsets* o) { ::orrery::EdgeOffsets_Destroy(o); }
int32_t EdgeOffsets_GetLeft(const EdgeOffsets* o) { return o->left; }
void EdgeOffsets_SetLeft(EdgeOffsets* o, int32_t v) { o->left = v; }
int32_t EdgeOffsets_GetRight(const EdgeOffsets* o) { return o->right; }
void EdgeOffsets_SetRight(EdgeOffsets* o, int32_t v) { o->right = v; }
int32_t EdgeOffsets_GetTop(const EdgeOffsets* o) { return o->top; }
void EdgeOffsets_SetTop(EdgeOffsets* o, int32_t v) { o->top = v; }
int32_t EdgeOffsets_GetBottom(const EdgeOffsets* o) { return o->bottom; }
void EdgeOffsets_SetBottom(EdgeOffsets* o, int32_t v) { o->bottom = v; }
int32_t EdgeOffsets_GetHorizontalSum(const EdgeOffsets* o) { return ::orrery::EdgeOffsets_GetHorizontalSum(*o); }
int32_t EdgeOffsets_GetVerticalSum(const EdgeOffsets* o) { return ::orrery::EdgeOffsets_GetVerticalSum(*o); }
void EdgeOffsets_Grow(const EdgeOffsets* o, const RectF* rect, RectF* out) {
    *out = ::orrery::EdgeOffsets_Grow(*o, *rect);
}
void EdgeOffsets_Shrink(const EdgeOffsets* o, const RectF* rect, RectF* out) {
    *out = ::orrery::EdgeOffsets_Shrink(*o, *rect);
}

}  // namespace script

namespace {

// Bounds_FromPointArray and EdgeOffsets_Destroy use entry macros of their own, which must stay
// with them if the list is rearranged.
const BindingEntry kBindings[] = {
    ORRERY_SCRIPT_ENTRY(Box_IsPointOutside),
    ORRERY_SCRIPT_ENTRY(Box_SqrDistance),
    ORRERY_SCRIPT_ENTRY(Box_IntersectRay),
    ORRERY_SCRIPT_ENTRY(Box_ClosestPoint),
    ORRERY_SCRIPT_ENTRY(Planes_TestBox),
    ORRERY_SCRIPT_ENTRY(Planes_FromMatrix),
    ORRERY_SCRIPT_ENTRY_NULL_ADDRESS(Bounds_FromPointArray, 1),
    ORRERY_SCRIPT_ENTRY(EdgeOffsets_Create),
    ORRERY_SCRIPT_ENTRY_NULL_TARGET(EdgeOffsets_Destroy),
    ORRERY_SCRIPT_ENTRY(EdgeOffsets_GetLeft),
    ORRERY_SCRIPT_ENTRY(EdgeOffsets_SetLeft),
    ORRERY_SCRIPT_ENTRY(EdgeOffsets_GetRight),
    ORRERY_SCRIPT_ENTRY(EdgeOffsets_SetRight),
    ORRERY_SCRIPT_ENTRY(EdgeOffsets_GetTop),
    ORRERY_SCRIPT_ENTRY(EdgeOffsets_SetTop),
    ORRERY_SCRIPT_ENTRY(EdgeOffsets_GetBottom),
    ORRERY_SCRIPT_ENTRY(EdgeOffsets_SetBottom),
    ORRERY_SCRIPT_ENTRY(EdgeOffsets_GetHorizontalSum),
    ORRERY_SCRIPT_ENTRY(EdgeOffsets_GetVerticalSum),
    ORRERY_SCRIPT_ENTRY(EdgeOffsets_Grow),
    ORRERY_SCRIPT_ENTRY(EdgeOffsets_Shrink),
};

}  // namespace

BindingTable Geometry_Bindings() { return kBindings; }

void Geometry_RegisterBindings() { BindingTable_Register(kBindings); }

}  // namespace orrery
