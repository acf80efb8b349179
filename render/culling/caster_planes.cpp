/*
 * Turns six frustum planes and a light into at most ten culling planes whose positive side is the
 * kept side. ShadowCasterPlanes_Build first notes which planes face the light, then takes corner
 * positions and edge tables from Frustum_CornersAndEdges, which solves each corner with
 * Planes_Intersect3. An edge between a facing and a non-facing plane adds one more plane, spanned
 * by the edge and the light. The tables are constant and results go to the caller's storage, so
 * calls share no mutable state.
 */
#include "render/culling/caster_planes.h"

#include <cmath>

namespace orrery {
namespace {

// The three tables describe one shape and must change together: entry e of both edge tables is the
// same edge, and its two planes appear in the corner triples of both its ends.
constexpr uint8_t kEdgeCorners[12] = {0x10, 0x21, 0x32, 0x03, 0x54, 0x65, 0x76, 0x47, 0x40, 0x51, 0x62, 0x73};
constexpr uint8_t kEdgePlanes[12] = {0x14, 0x34, 0x04, 0x24, 0x15, 0x35, 0x05, 0x25, 0x12, 0x31, 0x03, 0x20};
constexpr uint8_t kCornerPlanes[8][3] = {{4, 1, 2}, {4, 1, 3}, {4, 0, 3}, {4, 0, 2},
                                         {5, 1, 2}, {5, 1, 3}, {5, 0, 3}, {5, 0, 2}};

// |N|² at or below this marks an edge that runs along the light direction.
constexpr float kDegenerateEdge = 1e-10f;

Vector3f Cross(const Vector3f& a, const Vector3f& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
float Dot(const Vector3f& a, const Vector3f& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
Vector3f Sub(const Vector3f& a, const Vector3f& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Vector3f Normal(const Plane& p) { return {p.a, p.b, p.c}; }

}  // namespace

// Normals need not be unit length, since scaling one plane scales numerator and denominator alike.
// Parallel normals make the denominator zero and the result non-finite.
Vector3f Planes_Intersect3(const Plane& a, const Plane& b, const Plane& c) {
    const Vector3f na = Normal(a), nb = Normal(b), nc = Normal(c);
    const Vector3f bc = Cross(nb, nc), ca = Cross(nc, na), ab = Cross(na, nb);
    const float denominator = Dot(nc, ab);
    return {-(a.d * bc.x + b.d * ca.x + c.d * ab.x) / denominator,
            -(a.d * bc.y + b.d * ca.y + c.d * ab.y) / denominator,
            -(a.d * bc.z + b.d * ca.z + c.d * ab.z) / denominator};
}

void Frustum_CornersAndEdges(const Plane planes[6], Vector3f corners[8], uint8_t edgeCorners[12],
                             uint8_t edgePlanes[12]) {
    for (int k = 0; k < 8; ++k)
        corners[k] = Planes_Intersect3(planes[kCornerPlanes[k][0]], planes[kCornerPlanes[k][1]],
                                       planes[kCornerPlanes[k][2]]);
    for (int e = 0; e < 12; ++e) {
        edgeCorners[e] = kEdgeCorners[e];
        edgePlanes[e] = kEdgePlanes[e];
    }
}

void ShadowCasterPlanes_Build(const Plane frustum[6], uint8_t directional, const float lightVector[3],
                              CasterPlaneSet* out, const uint8_t skip[6]) {
    const Vector3f light{lightVector[0], lightVector[1], lightVector[2]};
    // A directional light acts as a point at infinity: the reversed direction with w = 0 drops the
    // plane's d, so one facing test serves both kinds.
    const Vector3f test = directional ? Vector3f{-light.x, -light.y, -light.z} : light;
    const float w = directional ? 0.0f : 1.0f;
    out->count = 0;
    bool facing[6];
    for (int i = 0; i < 6; ++i) {
        facing[i] = Dot(Normal(frustum[i]), test) + frustum[i].d * w > 0.0f;
        if (facing[i] && skip[i] == 0) out->planes[out->count++] = frustum[i];
    }
    Vector3f corners[8];
    uint8_t edgeCorners[12], edgePlanes[12];
    Frustum_CornersAndEdges(frustum, corners, edgeCorners, edgePlanes);
    Vector3f centre{0, 0, 0};
    for (const Vector3f& c : corners) centre = {centre.x + c.x, centre.y + c.y, centre.z + c.z};
    centre = {centre.x / 8, centre.y / 8, centre.z / 8};
    // Stopping at capacity leaves out planes, which can only widen the kept volume, never cut a
    // caster.
    for (int e = 0; e < 12 && out->count < kCasterPlaneCapacity; ++e) {
        if (facing[edgePlanes[e] & 15] == facing[edgePlanes[e] >> 4]) continue;
        const Vector3f& p = corners[edgeCorners[e] & 15];
        const Vector3f& q = corners[edgeCorners[e] >> 4];
        const Vector3f edge = Sub(q, p);
        const Vector3f v = directional ? light : Sub(light, p);
        // For direction (0, 0, 1) and the edge from (1, -1, 1) to (1, 1, 1), the product is (-2,
        // 0, 0). Normalized, with d = 1, it keeps x <= 1.
        Vector3f n = Cross(v, edge);
        const float lengthSquared = Dot(n, n);
        // Written as a negated comparison so that a NaN length is skipped too.
        if (!(lengthSquared > kDegenerateEdge)) continue;
        const float inverse = 1.0f / std::sqrt(lengthSquared);
        n = {n.x * inverse, n.y * inverse, n.z * inverse};
        // The product's sign depends on the order of the edge's ends, so the centre decides which
        // side is inside.
        if (Dot(n, Sub(centre, p)) < 0.0f) n = {-n.x, -n.y, -n.z};
        out->planes[out->count++] = Plane{n.x, n.y, n.z, -Dot(n, p)};
    }
}

}  // namespace orrery
