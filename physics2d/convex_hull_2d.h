// The convex hull of up to eight points as the 2D library builds its
// polygons: points closer than half the linear slop are welded, collinear
// points dropped, the hull counter-clockwise. A hull of fewer than three
// points, or one too thin for the library's mass computation, is refused.
//
//   b2Vec2 hull[kConvexHull2DMaxPoints];
//   int32_t n = ConvexHull2D_Compute(points, count, hull);   // 0: no hull
#pragma once

#include <cstdint>

#include <box2d/box2d.h>

namespace orrery {

inline constexpr int32_t kConvexHull2DMaxPoints = 8;

// The hull's point count (3..8) written to hull, or 0 when the points (all
// finite, 1..8 of them) make no usable hull; more than eight points or a
// non-finite one give 0.
int32_t ConvexHull2D_Compute(const b2Vec2* points, int32_t count, b2Vec2* hull);
// True when the points, in order, form a counter-clockwise convex polygon
// with edges and area the library accepts.
bool ConvexHull2D_IsValid(const b2Vec2* hull, int32_t count);

}  // namespace orrery
