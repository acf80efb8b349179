#pragma once

#include <cstdint>

namespace orrery {

// An integer pixel rectangle {x, y, width, height}.
struct PixelRect {
  int32_t x, y, width, height;
};

// Turns the pixel (point x, y) of the rectangle into the world point at
// distance point z along the camera's forward axis (the negated third column
// of cameraToWorld) from the camera position (its fourth column). The pixel is
// unprojected through inverseViewProjection; a matrix whose fourth row is
// (0, 0, 0, 1) (orthographic) moves the unprojected point along the forward
// axis onto the plane, any other intersects the line from the camera with it.
// Fails with the zero point when the unprojection or the intersection is
// degenerate (or the rectangle is empty).
bool ScreenToWorldPoint(const float* point, const float* cameraToWorld, const float* inverseViewProjection,
                        const PixelRect& rect, float* out);

}  // namespace orrery
