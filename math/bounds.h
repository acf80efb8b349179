#pragma once

#include <cstdint>

#include "math/culling.h"
#include "math/vector_types.h"

namespace orrery {

// Box of the points, each first transformed by m (translation added, no
// divide) unless m is the identity. No points: {fallbackVector, V} with V the
// empty-box sentinel. Returns out.
AABB* Bounds_FromPoints(AABB* out, const Matrix4x4f& m, const Vector3f* points, uint32_t count);

class Component;

// What the bounds query reads of a renderer: the component (whose owner's
// transform gives the space), its local bounds and its local-to-world matrix.
struct RendererBoundsRecord {
    Component* component;
    AABB localBounds;
    Matrix4x4f localToWorld;
};

// The renderer's local bounds expressed in the local space of its own
// transform (W·L through the centre/extent transform). A null record, or
// bounds whose extent is exactly fallbackVector (never computed), give
// {fallbackVector, fallbackVector} and false.
bool Renderer_LocalBoundsInTransformSpace(const RendererBoundsRecord* renderer, AABB* out);

}  // namespace orrery
