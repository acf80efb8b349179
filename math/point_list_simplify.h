// Simplification of point lists: the indices of the points that keep the
// polyline's shape within a tolerance. The first and the last point are
// always kept; between two kept points the one farthest from the segment
// joining them is kept too when its distance is above the tolerance, and
// both halves are looked at again (a stack of index ranges, no recursion).
//
//   LabeledArray<int32_t> kept;   // any label
//   PointList_Simplify3(points, n, tolerance, &kept);   // ascending indices
#pragma once

#include <cstdint>

#include "core/containers/labeled_array.h"
#include "math/vector_types.h"

namespace orrery {

// The tolerance comes as four equal lanes; lane 0 is used. A negative or
// NaN tolerance keeps every point; no points give no indices.
void PointList_Simplify3(const Vector3f* points, int32_t count, const float tolerance[4], LabeledArray<int32_t>* out);
void PointList_Simplify2(const Vector2f* points, int32_t count, const float tolerance[4], LabeledArray<int32_t>* out);

}  // namespace orrery
