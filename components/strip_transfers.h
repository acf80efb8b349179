// The stored forms of the ring and point strip renderers, the project's own:
// the renderer's fields, then the strip's own settings, its style (width
// scale and curve, colour gradient, the style's integers, pair, float and
// flag) and its points, version 1. A read gives the copy a style and points
// of its own; bounds and the mesh are made again from the points.
#pragma once

#include "components/point_strip.h"
#include "components/ring_strip.h"
#include "serialize/transfer/transfer.h"

namespace orrery {

inline constexpr int16_t kStripFormVersion = 1;

ORRERY_DECLARE_TRANSFER(RingStrip);
ORRERY_DECLARE_TRANSFER(PointStrip);

}  // namespace orrery
