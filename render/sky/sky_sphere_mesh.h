// The unit sphere the background sky is drawn on: an octahedron subdivided
// three times, then refined twice more in the band around the horizon where
// a sky gradient changes fastest. A non-indexed triangle list in one device
// vertex buffer, built on first use. Main thread (the render thread).
//
//   BufferHandle sphere = SkySphereMesh_Get();
//   uint32_t vertices = SkySphereMesh_VertexCount();
#pragma once

#include <cstdint>

#include "core/containers/labeled_array.h"
#include "gfx/device/device_handles.h"

namespace orrery {

struct SkyVertex {
    float position[3];
    uint32_t colour;  // always 0xFFFFFFFF
    float normal[3];  // the position: every vertex lies on the unit sphere
};
static_assert(sizeof(SkyVertex) == 28);

inline constexpr MemoryLabel kSkyVertexListLabel = 1;
inline constexpr uint32_t kSkyVertexColour = 0xFFFFFFFFu;
inline constexpr uint32_t kSkySphereBufferKind = 1;
// Channels of both sky meshes, the sphere and the six-face cube: position,
// colour and texture coordinate 0 (the sphere's direction, the cube's face
// coordinates). Their vertex buffers are vertex streams of these channels.
inline constexpr uint32_t kSkyMeshChannels = 0x19;
inline constexpr int kSkySphereUniformLevels = 3;
inline constexpr int kSkySphereHorizonLevels = 2;

// Every three consecutive vertices form a triangle.
using SkyVertexList = LabeledArray<SkyVertex>;

void SkyVertexList_Push(SkyVertexList& list, const SkyVertex& vertex);
// The normalised middle of a and b.
SkyVertex SkySphere_Midpoint(const SkyVertex& a, const SkyVertex& b);
// Four triangles of the same winding: (a, ab, ac), (ab, b, bc), (bc, ac, ab), (c, ac, bc).
void SkySphere_SplitTriangle4(SkyVertexList& list, const SkyVertex& a, const SkyVertex& b,
                              const SkyVertex& c);
// Three triangles: the apex opposite the edge of least vertical extent is cut
// off at its two edges' midpoints, the rest split along its shorter diagonal.
void SkySphere_SplitHorizonTriangle(SkyVertexList& list, const SkyVertex& a, const SkyVertex& b,
                                    const SkyVertex& c);
// Levels of four-way splits of every triangle.
void SkySphere_Subdivide(SkyVertexList& list, int levels);
// Levels of horizon refinement: at level r a triangle whose vertices all lie
// within |y| ≤ 0.5^(r + 1) is split in three, the others are kept.
void SkySphere_RefineHorizon(SkyVertexList& list, int levels);
// The whole list as the device buffer gets it: the base octahedron, three
// uniform levels, two horizon levels.
void SkySphere_Build(SkyVertexList& list);

// The device buffer (kind 1, stride 28), built on the first call on the
// current device.
BufferHandle SkySphereMesh_Get();
uint32_t SkySphereMesh_VertexCount();
// Destroys the buffer; the next Get builds it again.
void SkySphereMesh_Release();

}  // namespace orrery
