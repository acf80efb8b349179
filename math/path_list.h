// Lists of 2D paths: the outlines of sprites and shapes that the 2D physics,
// navigation and sprite-collider code build and consume.
#pragma once

#include <cstdint>

#include "core/containers/labeled_array.h"
#include "math/vector_types.h"

namespace orrery {

using Path2D = LabeledArray<Vector2f>;
using PathList = LabeledArray<Path2D>;

// Offset added to every point of the paths built from shapes; (0, 0) leaves
// the points untouched.
extern Vector2f g_pathListGlobalOffset;

// Replaces path[index] by points. Index 0 on an empty list creates the path;
// any other index outside the list is logged and changes nothing.
void PathList_SetPath(PathList& list, int32_t index, const Path2D& points);

// Frees every path; the list keeps its storage and ends empty.
void PathList_Clear(PathList& list);

// One path of pointCount points on the ellipse. False when the heap refused
// the points (the count may come from a script): the paths as they were.
bool PathList_MakeEllipse(PathList& list, int32_t pointCount, const Vector2f& radii, const Vector2f& center);

// One path of a regular polygon: point k at angle k * 2pi / sides is
// (cx - sin * sx, cy + cos * sy), so the first point is straight above the
// centre. Fewer than one side leaves one empty path. False as for an ellipse.
bool PathList_MakeRegularPolygon(PathList& list, int32_t sides, const Vector2f& scale, const Vector2f& center);

// Every point with an infinite or NaN coordinate becomes (0, 0).
void PathList_ZeroNonFinitePoints(PathList& list);
inline void PathPoints_ZeroNonFinite(PathList& list) { PathList_ZeroNonFinitePoints(list); }

// Releases every path and the list storage; the list ends empty.
void PathList_Destroy(PathList& list);

// Appends, growing by doubling.
void PointList_Push(Path2D& path, const Vector2f& point);
// Inserts [first, last) before position; returns the inserted run.
Vector2f* PointList_InsertRange(Path2D& path, uint64_t position, const Vector2f* first, const Vector2f* last);

}  // namespace orrery
