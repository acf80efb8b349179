#pragma once

#include <cstdint>

#include "math/path_list.h"

namespace orrery {

// Traces the outline of the shape's alpha image into out: here the rectangle
// around every pixel whose alpha exceeds alphaTolerance (0–1), in units about
// the image centre. detail and holeDetection are accepted for the callers'
// sake; the stand-in traces no holes. pathCount < 0 means no limit.
void OutlineGenerator_Generate(const OutlineShape& shape, float detail, float alphaTolerance,
                               float holeDetection, PathList& out, int32_t pathCount,
                               int32_t mode);

}  // namespace orrery
