// The plane set that bounds a light's possible shadow casters: the frustum
// planes that face the light, then one plane through every silhouette edge of
// the frustum as the light sees it. A renderer outside this set cannot shadow
// anything the camera sees. Pure arithmetic on stack copies; any thread.
#pragma once

#include <cstdint>

#include "math/culling.h"
#include "math/vector_types.h"

namespace orrery {

inline constexpr int32_t kCasterPlaneCapacity = 10;

struct CasterPlaneSet {
    Plane planes[kCasterPlaneCapacity];
    int32_t count;
};

// The point where three planes meet, by the triple-product formula. Parallel
// planes are not tested for: the caller passes frustum planes.
Vector3f Planes_Intersect3(const Plane& a, const Plane& b, const Plane& c);

// Frustum planes in the order side pair, side pair, near, far. Corner k meets
// three planes; each edge byte holds its first element in the low nibble.
void Frustum_CornersAndEdges(const Plane planes[6], Vector3f corners[8], uint8_t edgeCorners[12],
                             uint8_t edgePlanes[12]);

// Facing frustum planes first (unless skipped), then silhouette planes in
// edge order oriented towards the frustum centre, at most ten in all.
// `lightVector` is the light's direction when directional, else its position.
void ShadowCasterPlanes_Build(const Plane frustum[6], uint8_t directional, const float lightVector[3],
                              CasterPlaneSet* out, const uint8_t skip[6]);

}  // namespace orrery
