/*
 * Builds a unit sphere as a plain triangle list and keeps it in one device vertex buffer. The
 * build starts from the corners of an octahedron, quarters the triangles level by level, then cuts
 * those near y = 0 in three. A pass sets the current list aside, fills a new one from it and frees
 * the old. The getter runs this once, uploads the result and drops the CPU list; the handle and
 * vertex count stay in file-level variables, with no lock, until release.
 */
#include "render/sky/sky_sphere_mesh.h"

#include <algorithm>
#include <cmath>

#include "gfx/commands/device_buffers.h"
#include "gfx/device/graphics_device.h"

namespace orrery {
namespace {

constexpr float kHalf = 0.5f;

// The octahedron, each triangle counter-clockwise seen from outside.
constexpr float kBasePoints[24][3] = {
    {0, 1, 0},  {0, 0, 1}, {1, 0, 0},  {0, 1, 0},  {1, 0, 0},  {0, 0, -1}, {0, 1, 0}, {0, 0, -1},
    {-1, 0, 0}, {0, 1, 0}, {-1, 0, 0}, {0, 0, 1},  {0, -1, 0}, {1, 0, 0},  {0, 0, 1}, {0, -1, 0},
    {0, 0, -1}, {1, 0, 0}, {0, -1, 0}, {-1, 0, 0}, {0, 0, -1}, {0, -1, 0}, {0, 0, 1}, {-1, 0, 0},
};

// A null handle means no buffer is built. The count below is set only together with a non-null
// handle and cleared with it.
BufferHandle g_buffer{};
uint32_t g_vertexCount = 0;

// Divides by the length, so the input must not be the zero vector. The middle (0, 0.5, 0.5) of two
// octahedron corners has length 0.7071 and becomes (0, 0.7071, 0.7071).
SkyVertex OnSphere(float x, float y, float z) {
    const float length = std::sqrt(x * x + y * y + z * z);
    const float p[3] = {x / length, y / length, z / length};
    return {{p[0], p[1], p[2]}, kSkyVertexColour, {p[0], p[1], p[2]}};
}

float DistanceSquared(const SkyVertex& a, const SkyVertex& b) {
    float sum = 0.0f;
    for (int i = 0; i < 3; ++i) sum += (a.position[i] - b.position[i]) * (a.position[i] - b.position[i]);
    return sum;
}

void PushTriangle(SkyVertexList& list, const SkyVertex& a, const SkyVertex& b, const SkyVertex& c) {
    SkyVertexList_Push(list, a);
    SkyVertexList_Push(list, b);
    SkyVertexList_Push(list, c);
}

}  // namespace

void SkyVertexList_Push(SkyVertexList& list, const SkyVertex& vertex) { LabeledArray_PushBack(list, vertex); }

// The sum is the same with a and b swapped, so two triangles that share an edge get the same new
// point. Opposite points of the sphere have no usable middle: their sum is zero.
SkyVertex SkySphere_Midpoint(const SkyVertex& a, const SkyVertex& b) {
    return OnSphere(kHalf * a.position[0] + kHalf * b.position[0],
                    kHalf * a.position[1] + kHalf * b.position[1],
                    kHalf * a.position[2] + kHalf * b.position[2]);
}

void SkySphere_SplitTriangle4(SkyVertexList& list, const SkyVertex& a, const SkyVertex& b,
                              const SkyVertex& c) {
    const SkyVertex ab = SkySphere_Midpoint(a, b), bc = SkySphere_Midpoint(b, c),
                    ac = SkySphere_Midpoint(a, c);
    PushTriangle(list, a, ab, ac);
    PushTriangle(list, ab, b, bc);
    PushTriangle(list, bc, ac, ab);
    PushTriangle(list, c, ac, bc);
}

void SkySphere_SplitHorizonTriangle(SkyVertexList& list, const SkyVertex& a, const SkyVertex& b,
                                    const SkyVertex& c) {
    const float dAB = std::fabs(b.position[1] - a.position[1]);
    const float dBC = std::fabs(b.position[1] - c.position[1]);
    const float dAC = std::fabs(c.position[1] - a.position[1]);
    // P is the apex, and P, Q, R is a rotation of a, b, c in each case, which keeps the winding.
    // Heights 0, 0, 0.2 make ab the flattest edge and c the apex. The tests are strict, so a tie
    // for the flattest edge leaves b as the apex.
    const SkyVertex *P = &b, *Q = &c, *R = &a;
    if (dBC > dAB && dAC > dAB) {
        P = &c, Q = &a, R = &b;
    } else if (dAB > dBC && dAC > dBC) {
        P = &a, Q = &b, R = &c;
    }
    const SkyVertex m1 = SkySphere_Midpoint(*P, *Q), m2 = SkySphere_Midpoint(*P, *R);
    PushTriangle(list, *P, m1, m2);
    // The four-sided rest is m1, Q, R, m2. When m2-Q is the longer diagonal the cut runs along
    // m1-R, otherwise, equal lengths included, along m2-Q.
    if (DistanceSquared(m2, *Q) > DistanceSquared(m1, *R)) {
        PushTriangle(list, m1, *Q, *R);
        PushTriangle(list, m2, m1, *R);
    } else {
        PushTriangle(list, m2, m1, *Q);
        PushTriangle(list, m2, *Q, *R);
    }
}

void SkySphere_Subdivide(SkyVertexList& list, int levels) {
    for (int level = 0; level < levels; ++level) {
        SkyVertexList old = list;  // moved aside: the new list takes fresh storage
        LabeledArray_Init(list, kSkyVertexListLabel);
        // Each vertex read yields four written, so the three levels of the build go from 24 to 96,
        // 384 and 1536 vertices.
        LabeledArray_Reserve(list, 4 * old.count, true);
        // Adding to i rather than subtracting from the unsigned count keeps an empty list from
        // wrapping round.
        for (uint64_t i = 0; i + 2 < old.count; i += 3)
            SkySphere_SplitTriangle4(list, old[i], old[i + 1], old[i + 2]);
        LabeledArray_FreeAndReset(old);
    }
}

void SkySphere_RefineHorizon(SkyVertexList& list, int levels) {
    float threshold = 1.0f;
    for (int level = 0; level < levels; ++level) {
        threshold *= kHalf;
        SkyVertexList old = list;
        LabeledArray_Init(list, kSkyVertexListLabel);
        for (uint64_t i = 0; i + 2 < old.count; i += 3) {
            const SkyVertex &a = old[i], &b = old[i + 1], &c = old[i + 2];
            const float m =
                std::max({std::fabs(a.position[1]), std::fabs(b.position[1]), std::fabs(c.position[1])});
            // The test is strict, so a triangle that just touches the threshold is split. One kept
            // at this level is kept at later ones too, because the threshold only shrinks.
            if (m > threshold)
                PushTriangle(list, a, b, c);
            else
                SkySphere_SplitHorizonTriangle(list, a, b, c);
        }
        LabeledArray_FreeAndReset(old);
    }
}

void SkySphere_Build(SkyVertexList& list) {
    // The list is freed before it is initialised, so callers must pass one that has already been
    // through LabeledArray_Init.
    LabeledArray_FreeAndReset(list);
    LabeledArray_Init(list, kSkyVertexListLabel);
    LabeledArray_Reserve(list, 24, true);
    for (const auto& p : kBasePoints) SkyVertexList_Push(list, OnSphere(p[0], p[1], p[2]));
    SkySphere_Subdivide(list, kSkySphereUniformLevels);
    SkySphere_RefineHorizon(list, kSkySphereHorizonLevels);
}

BufferHandle SkySphereMesh_Get() {
    if (!g_buffer.IsNull()) return g_buffer;
    GraphicsDevice* device = GetGraphicsDevice();
    // Nothing is stored without a device or after a failed create, so a later call tries again.
    if (device == nullptr) return {};
    SkyVertexList list;
    LabeledArray_Init(list, kSkyVertexListLabel);
    SkySphere_Build(list);
    const uint64_t bytes = list.count * sizeof(SkyVertex);
    g_buffer = VertexStream_Create(kSkyMeshChannels, list.data, bytes, kSkySphereBufferKind, 0);
    if (!g_buffer.IsNull()) g_vertexCount = static_cast<uint32_t>(list.count);
    LabeledArray_FreeAndReset(list);
    return g_buffer;
}

uint32_t SkySphereMesh_VertexCount() { return g_vertexCount; }

// The destroy call goes to the current device, so release while the device that made the buffer is
// still set.
void SkySphereMesh_Release() {
    if (!g_buffer.IsNull())
        if (GraphicsDevice* device = GetGraphicsDevice()) device->DestroyBuffer(g_buffer);
    g_buffer = {};
    g_vertexCount = 0;
}

}  // namespace orrery
