#pragma once

#include <cstdint>

#include "core/containers/labeled_array.h"
#include "math/culling.h"
#include "math/frustum_geometry.h"
#include "math/vector_types.h"

namespace orrery {

// Sutherland–Hodgman clip of one polygon against one plane, keeping the side
// where the plane value is >= 0 (a NaN value counts as inside). Every crossing
// is also appended to the cap list and *capCount raised.
// Room the caller provides: 2·count points in out (at most two per edge) and
// count more points in cap. A result that does not fit the byte counts (more
// than 255 vertices or cap points, possible only for non-convex input of more
// than 127 vertices) is dropped: out count 0, cap unchanged, false.
// Returns whether the output count is non-zero.
bool Polygon_ClipByPlane(uint8_t count, const Vector3f* vertices, const Plane& plane, uint8_t* outCount,
                         Vector3f* outVertices, uint8_t* capCount, Vector3f* capVertices);

// Slab test of the ray against the box; on a hit writes the point where the
// ray leaves the box (origin + direction·tmax) and returns true.
bool Ray_ExitPointFromBox(Vector3f* outPoint, const Vector3f& origin, const Vector3f& direction,
                          const MinMaxBox& box);

// Normalised-device rectangle covered by the polygons after transforming by m
// and clipping against w >= 0 and z + w >= 0, clamped to [-1, 1]. A volume
// that is not visible gives the empty box {emptyBoxSentinel, -emptyBoxSentinel}.
// counts[k] is the vertex count of polygon k; its points follow those of
// polygon k - 1 in points.
void Polygons_ClipSpaceBounds(const Vector3f* points, const uint8_t* counts, uint8_t polygonCount,
                              const Matrix4x4f& m, MinMaxBox* out);

// The part of the frustum inside the box, each vertex followed by the point
// where a ray from it against direction leaves the box (when it does). The
// six faces are clipped by the box's six inward planes in turn, the crossings
// of each plane but the last closing the cut as one more polygon. Appends to
// out after reserving room for all points once; appends nothing when the
// frustum misses the box.
void Frustum_ClipToBoxAndExtrude(const FrustumCorners& corners, const Vector3f& direction,
                                 const MinMaxBox& box, LabeledArray<Vector3f>& out);

}  // namespace orrery
