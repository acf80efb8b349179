#pragma once

#include <cstdint>

#include "math/culling.h"
#include "math/ray_tests.h"
#include "math/vector_types.h"

namespace orrery {

// Closest point of the box to p and its squared distance; a point inside the
// box (distance exactly 0) is returned unchanged.
void AABB_ClosestPoint(const Vector3f& point, const AABB& box, Vector3f* outPoint, float* outDistanceSquared);

// The same under the name the 2D and geometry queries use.
inline void Box_ClosestPointTo(const Vector3f& point, const AABB& box, Vector3f* outPoint, float* outDistanceSquared) {
    AABB_ClosestPoint(point, box, outPoint, outDistanceSquared);
}
// Slab test: true when the ray meets the box, with the entry and exit distances.
inline bool Box_RayIntersection(const AABB& box, const Ray& ray, float* outEntry, float* outExit) {
    return Ray_IntersectAABB(ray, box, outEntry, outExit);
}

// Squared distance from the point to the box: per axis the distance beyond
// the face, max(|p - centre| - extent, 0), squared and summed; 0 inside or on
// the box.
float Box_SqrDistance(const AABB& box, const Vector3f& point);

// The plane mask of the first `count` planes: bit i set for each plane below
// the count, at most 32 bits, 0 for a count of 0 or less.
uint32_t Planes_MaskForCount(int32_t count);
// Whether the box reaches the inner side of every plane whose bit is set in
// the mask (normals point inwards).
inline bool Planes_BoxTest(const AABB& box, const Plane* planes, uint32_t mask) {
    return AABB_InsidePlanesMasked(box, planes, mask);
}

// Corner i takes +extent on x when bit 0 is set, on y for bit 1, on z for bit 2.
void AABB_Corners(const AABB& box, Vector3f outCorners[8]);

// Inclusive: points on the surface are inside.
bool AABB_ContainsPoint(const AABB& box, const Vector3f& point);

// True when a lies within b, shared faces allowed.
bool AABB_IsInside(const AABB& a, const AABB& b);

// Box under a rotation (as stored by the transform code: a unit quaternion)
// and a translation.
void AABB_TransformByRotation(const AABB& box, const Vector3f& translation, const Float4& rotation,
                              AABB* out);

// Absolute-value form; exact for affine matrices. The hot one.
void AABB_TransformCenterExtent(const AABB& box, const Matrix4x4f& m, AABB* out);

// Fits the eight transformed corners.
void AABB_TransformByCorners(const AABB& box, const Matrix4x4f& m, AABB* out);
void MinMaxBox_TransformByCorners(const MinMaxBox& box, const Matrix4x4f& m, MinMaxBox* out);

// Whether the position lies outside the box (on a face counts as inside).
bool CenterExtentBox_IsOutside(const CenterExtentBox& box, const float position[3]);
// Whether the box reaches the inner side of every plane (a box wholly behind
// one of them does not); planes {a, b, c, d} with normals pointing inwards.
bool Box_IntersectsPlanes(const CenterExtentBox& box, const Plane* planes, int32_t count);
// The bounds of the part of the box on the inner side of every plane (same
// plane convention), measured along the three axes (x, y, z when null: a
// rotated frame gives the exact extent of the part in that frame). False,
// with out set to the invalid box, when nothing of the box is left. A box
// that is flat on an axis stays flat. The work grows with the fourth power
// of the plane count: meant for the few planes of a view or a tile.
bool Box_ClipToPlanes(const MinMaxBox& box, const Plane* planes, int32_t count, MinMaxBox* out,
                      const Vector3f* axes = nullptr);

}  // namespace orrery
