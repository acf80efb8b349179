/*
 * Decides whether boxes, spheres and rays meet sets of planes or one another. The plane tests
 * reject a box once its farthest corner along a plane's normal lies behind that plane; planes laid
 * out by PackPlanesSoA get the same test four at a time. The sphere test chooses between a cheap
 * box-space path and a general world-space path by the caller's flag byte alone, not by looking at
 * the matrix, so the two must match.
 */
#include "math/culling.h"

#include <xmmintrin.h>

#include <algorithm>
#include <cmath>

#include "math/geometry_constants.h"
#include "math/matrix_services.h"

namespace orrery {
namespace {

// Above this the unit basis vectors of a general matrix count as skewed.
constexpr float kOrthogonalityTolerance = 1e-4f;
// Rows of the dual basis shorter than this are replaced by fallbackVector.
constexpr float kNormaliseTolerance = 1e-5f;

// Signed value of the box's farthest corner along the plane normal.
inline float BoxPlaneSeparation(const AABB& box, const Plane& p) {
    const Vector3f& m = box.center;
    const Vector3f& e = box.extent;
    // Each absolute coefficient picks the box side the normal points to. For the plane x >= 0,
    // centre -1 and half-size 1 give -1 + 1 = 0, which just touches.
    return (p.b * m.y + p.a * m.x + p.c * m.z) + p.d +
           (std::fabs(p.a) * e.x + std::fabs(p.b) * e.y + std::fabs(p.c) * e.z);
}

inline float Dot(const Vector3f& a, const Vector3f& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline Vector3f Column(const Matrix4x4f& m, int c) { return {m.m[4 * c], m.m[4 * c + 1], m.m[4 * c + 2]}; }
inline Vector3f Sub(const Vector3f& a, const Vector3f& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline float Component(const Vector3f& v, int i) { return i == 0 ? v.x : (i == 1 ? v.y : v.z); }

}  // namespace

bool AABB_InsidePlanes(const AABB& box, const Plane* planes, int32_t count) {
    for (int32_t i = 0; i < count; ++i) {
        // The comparison is false for NaN as well as for 0, so a NaN plane or a touching box is
        // not rejected.
        if (0.0f > BoxPlaneSeparation(box, planes[i])) return false;
    }
    return true;
}

bool AABB_InsidePlanesMasked(const AABB& box, const Plane* planes, uint32_t mask) {
    // The walk is bounded to 32 bits: with bit 31 set the running bit value
    // would otherwise wrap to 0 and never exceed the mask.
    uint32_t bit = 1;
    for (int i = 0; i < 32 && bit <= mask; ++i, bit <<= 1) {
        if ((mask & bit) != 0 && 0.0f > BoxPlaneSeparation(box, planes[i])) return false;
    }
    return true;
}

int32_t PackPlanesSoA(const Plane* planes, int32_t count, PackedPlanes4* out) {
    if (count <= 0) return 0;
    const int32_t blocks = (count + 3) / 4;
    for (int32_t k = 0; k < blocks; ++k) {
        for (int lane = 0; lane < 4; ++lane) {
            // Clamping the index keeps reads inside the array: for 5 planes the second block takes
            // plane 4 four times, and repeating a plane cannot change the verdict.
            const Plane& p = planes[std::min(4 * k + lane, count - 1)];
            out[k].a[lane] = p.a;
            out[k].b[lane] = p.b;
            out[k].c[lane] = p.c;
            out[k].d[lane] = p.d;
        }
    }
    return 4 * blocks;
}

bool AABB_InsidePackedPlanes(const AABB& box, const PackedPlanes4* packed, int32_t count) {
    // The step makes counts 5 and 8 visit the same two blocks.
    for (int32_t slot = 0; slot < count; slot += 4)
        if (AABB_OutsidePackedBlock(box, packed[slot / 4]) != 0) return false;
    return true;
}

bool AABB_Overlaps(const AABB& a, const AABB& b) {
    // The negated greater-than makes NaN report no overlap.
    if (!(a.extent.x + b.extent.x > std::fabs(b.center.x - a.center.x))) return false;
    if (!(a.extent.y + b.extent.y > std::fabs(b.center.y - a.center.y))) return false;
    if (!(a.extent.z + b.extent.z > std::fabs(b.center.z - a.center.z))) return false;
    return true;
}

bool IntersectAABB(const MinMaxBox& a, const MinMaxBox& b, MinMaxBox* out) {
    if (a.min.x > b.max.x || b.min.x > a.max.x) return false;
    if (a.min.y > b.max.y || b.min.y > a.max.y) return false;
    if (a.min.z > b.max.z || b.min.z > a.max.z) return false;
    // On equal values A's value is taken.
    auto larger = [](float av, float bv) { return bv > av ? bv : av; };
    auto smaller = [](float av, float bv) { return bv < av ? bv : av; };
    out->min = {larger(a.min.x, b.min.x), larger(a.min.y, b.min.y), larger(a.min.z, b.min.z)};
    out->max = {smaller(a.max.x, b.max.x), smaller(a.max.y, b.max.y), smaller(a.max.z, b.max.z)};
    return true;
}

bool Sphere_IntersectsTransformedAABB(const AABB& localBox, const Matrix4x4f& m, uint8_t flags,
                                      const Sphere& sphere) {
    const Vector3f translation = Column(m, 3);
    const Vector3f& e = localBox.extent;

    if ((flags & kMatrixKindGeneral) == 0) {
        // Rigid or uniformly scaled: bring the sphere into box space.
        float s = 1.0f;
        if (flags != 0) {
            const Vector3f c0 = Column(m, 0);
            s = 1.0f / std::sqrt(Dot(c0, c0));
        }
        const Vector3f d = Sub(sphere.center, translation);
        float dist2 = 0.0f;
        for (int i = 0; i < 3; ++i) {
            // The dot product carries the scale twice, once from the column and once from the
            // world offset. With scale 4 an offset of 2.5 gives 10, and 10 / 16 = 0.625 is the
            // position in box space.
            const float p = Dot(d, Column(m, i)) * s * s;
            const float ei = Component(e, i);
            // Inside the slab the maximum is ei itself, so the excess is 0.
            const float excess = std::max(std::fabs(p - Component(localBox.center, i)), ei) - ei;
            dist2 += excess * excess;
        }
        const float r = sphere.radius * s;
        return dist2 < r * r;
    }

    // General matrix: test the sphere against the oriented (possibly skewed) box.
    const Vector3f& c = localBox.center;
    const Vector3f w{m.m[0] * c.x + m.m[4] * c.y + m.m[8] * c.z + m.m[12],
                     m.m[1] * c.x + m.m[5] * c.y + m.m[9] * c.z + m.m[13],
                     m.m[2] * c.x + m.m[6] * c.y + m.m[10] * c.z + m.m[14]};
    const Vector3f d = Sub(sphere.center, w);
    const float radius2 = sphere.radius * sphere.radius;
    // A sphere that holds the box centre hits whatever the axes look like.
    if (radius2 > Dot(d, d)) return true;

    Vector3f cols[3];
    Vector3f u[3];
    for (int i = 0; i < 3; ++i) {
        cols[i] = Column(m, i);
        const float len = std::sqrt(Dot(cols[i], cols[i]));
        u[i] = cols[i];
        if (len > 0.0f) u[i] = {cols[i].x / len, cols[i].y / len, cols[i].z / len};
    }
    const float skew =
        std::max({std::fabs(Dot(u[0], u[1])), std::fabs(Dot(u[1], u[2])), std::fabs(Dot(u[2], u[0]))});
    const bool skewed = skew > kOrthogonalityTolerance;

    Vector3f n[3] = {u[0], u[1], u[2]};
    if (skewed) {
        // Rows of the inverse of the unit basis are the face normals (dual basis).
        const float basis[16] = {u[0].x, u[0].y, u[0].z, 0.0f, u[1].x, u[1].y, u[1].z, 0.0f,
                                 u[2].x, u[2].y, u[2].z, 0.0f, 0.0f,   0.0f,   0.0f,   1.0f};
        float inverse[16];
        Matrix4x4_Invert(basis, inverse);
        for (int i = 0; i < 3; ++i) {
            // Row i is perpendicular to the other two axes, hence to the face they span.
            const Vector3f row{inverse[i], inverse[4 + i], inverse[8 + i]};
            const float len = std::sqrt(Dot(row, row));
            n[i] =
                len > kNormaliseTolerance ? Vector3f{row.x / len, row.y / len, row.z / len} : fallbackVector;
        }
    }

    float g[3];
    for (int i = 0; i < 3; ++i) {
        // Only edge i has a component along n[i], so its projection is the half-thickness of the
        // box in that direction.
        const float h = std::fabs(Component(e, i) * Dot(cols[i], n[i]));
        g[i] = std::max(0.0f, std::fabs(Dot(d, n[i])) - h);
    }
    // Squared gaps add up to the squared true distance only along perpendicular normals. With skew
    // the largest single gap is used instead, which does not exceed the true distance.
    if (!skewed) return radius2 > g[0] * g[0] + g[1] * g[1] + g[2] * g[2];
    // Conservative: keeps every box a true intersection would keep.
    return sphere.radius > std::max({g[0], g[1], g[2]});
}

float Ray_ExitDistanceFromPlanes(const Ray& ray, const Plane* planes, int32_t* outPlaneIndex) {
    float best = rayDistanceLimit;
    int32_t index = -1;
    for (int32_t i = 0; i < 6; ++i) {
        const Plane& p = planes[i];
        const float den = p.a * ray.direction.x + p.b * ray.direction.y + p.c * ray.direction.z;
        // A positive den means the ray heads into the kept side and cannot leave through this
        // plane; one near 0 runs parallel to it.
        if (den > 0.0f || std::fabs(den) <= epsilonSmall) continue;
        const float t = (-(p.a * ray.origin.x + p.b * ray.origin.y + p.c * ray.origin.z) - p.d) / den;
        // The strict comparison keeps the lowest index on a tie. t counts multiples of
        // ray.direction, so it is a length only for a unit direction.
        if (t > 0.0f && t < best) {
            best = t;
            index = i;
        }
    }
    *outPlaneIndex = index;
    return index >= 0 ? best : -1.0f;
}

}  // namespace orrery
