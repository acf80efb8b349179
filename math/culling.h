#pragma once

#include <emmintrin.h>

#include <cstdint>

#include "math/vector_types.h"
#include "objects/value_operations.h"  // MinMaxBox

namespace orrery {

// a·x + b·y + c·z + d >= 0 is the kept side; normals point into the kept
// volume and need not be normalised for the box tests.
struct Plane {
    float a, b, c, d;
};
static_assert(sizeof(Plane) == 16);

// Engine bounds: centre, then non-negative half-sizes.
struct AABB {
    Vector3f center;
    Vector3f extent;
};
static_assert(sizeof(AABB) == 24);
static_assert(offsetof(AABB, extent) == 12);

struct Sphere {
    Vector3f center;
    float radius;
};
static_assert(sizeof(Sphere) == 16);

struct Ray {
    Vector3f origin;
    Vector3f direction;  // not necessarily unit length
};
static_assert(sizeof(Ray) == 24);

// Four planes in structure-of-arrays form: a0..a3, b0..b3, c0..c3, d0..d3.
struct alignas(16) PackedPlanes4 {
    float a[4];
    float b[4];
    float c[4];
    float d[4];
};
static_assert(sizeof(PackedPlanes4) == 64);

// Matrix-kind flag byte travelling with a renderer's local-to-world matrix:
// 0 rigid; bit 1 clear with other bits set, rotation times uniform scale;
// bit 1 set, general matrix.
inline constexpr uint8_t kMatrixKindGeneral = 0x2;

// False as soon as the box lies wholly on the negative side of one plane;
// count <= 0 reads no plane and gives true.
bool AABB_InsidePlanes(const AABB& box, const Plane* planes, int32_t count);

// As AABB_InsidePlanes, testing plane i only where bit i of the mask is set.
bool AABB_InsidePlanesMasked(const AABB& box, const Plane* planes, uint32_t mask);

// Packs planes four to a block, repeating the last plane in a partial block.
// Returns 4·ceil(count/4), 0 (nothing written) for count <= 0.
int32_t PackPlanesSoA(const Plane* planes, int32_t count, PackedPlanes4* out);

// Four planes per SIMD step; count may be the packed or the unpadded count.
bool AABB_InsidePackedPlanes(const AABB& box, const PackedPlanes4* packed, int32_t count);

// One block of AABB_InsidePackedPlanes: bit k set when the box lies wholly on
// the negative side of the block's plane k (ordered less-than: NaN lanes are
// inside). Inline so that loops testing many boxes without branches compute
// exactly what AABB_InsidePackedPlanes does.
inline int AABB_OutsidePackedBlock(const AABB& box, const PackedPlanes4& block) {
    const __m128 absMask = _mm_castsi128_ps(_mm_set1_epi32(0x7FFFFFFF));
    const __m128 a = _mm_load_ps(block.a);
    const __m128 b = _mm_load_ps(block.b);
    const __m128 c = _mm_load_ps(block.c);
    const __m128 d = _mm_load_ps(block.d);
    __m128 s = _mm_mul_ps(_mm_set1_ps(box.center.x), a);
    s = _mm_add_ps(s, _mm_mul_ps(_mm_set1_ps(box.center.y), b));
    s = _mm_add_ps(s, _mm_mul_ps(_mm_set1_ps(box.center.z), c));
    s = _mm_add_ps(s, d);
    s = _mm_add_ps(s, _mm_mul_ps(_mm_set1_ps(box.extent.x), _mm_and_ps(a, absMask)));
    s = _mm_add_ps(s, _mm_mul_ps(_mm_set1_ps(box.extent.y), _mm_and_ps(b, absMask)));
    s = _mm_add_ps(s, _mm_mul_ps(_mm_set1_ps(box.extent.z), _mm_and_ps(c, absMask)));
    return _mm_movemask_ps(_mm_cmplt_ps(s, _mm_setzero_ps()));
}

// Overlap with positive depth on all three axes (touching gives false).
bool AABB_Overlaps(const AABB& a, const AABB& b);

// False when separated; otherwise writes the overlap box (flat when touching).
bool IntersectAABB(const MinMaxBox& a, const MinMaxBox& b, MinMaxBox* out);

// Sphere (world) against a local box under its local-to-world matrix; the flag
// byte selects the rigid/uniform path or the general one.
bool Sphere_IntersectsTransformedAABB(const AABB& localBox, const Matrix4x4f& localToWorld,
                                      uint8_t matrixKindFlags, const Sphere& worldSphere);

// Parameter at which the ray leaves the volume of six inward planes, or -1;
// writes the index of the exit plane, or -1.
float Ray_ExitDistanceFromPlanes(const Ray& ray, const Plane* planes, int32_t* outPlaneIndex);

}  // namespace orrery
