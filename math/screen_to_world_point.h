#pragma once

#include <cstdint>

#include "core/numeric/numeric_conversions.h"

namespace orrery {

// Turns the pixel (point x, y) of the rectangle into the world point at
// distance point z along the camera's forward axis (the negated third column
// of cameraToWorld) from the camera position (its fourth column). The pixel is
// unprojected through inverseViewProjection; a matrix whose fourth row is
// (0, 0, 0, 1) (orthographic) moves the unprojected point along the forward
// axis onto the plane, any other intersects the line from the camera with it.
// Fails with the zero point when the unprojection or the intersection is
// degenerate (or the rectangle is empty).
bool ScreenToWorldPoint(const float* point, const float* cameraToWorld, const float* inverseViewProjection,
                        const RectInt& rect, float* out);

}  // namespace orrery
