#pragma once

#include <cstdint>

#include "math/culling.h"
#include "math/vector_types.h"

namespace orrery {

// Box of the points, each first transformed by m (translation added, no
// divide) unless m is the identity. No points: {fallbackVector, V} with V the
// empty-box sentinel. Returns out.
AABB* Bounds_FromPoints(AABB* out, const Matrix4x4f& m, const Vector3f* points, uint32_t count);

}  // namespace orrery
