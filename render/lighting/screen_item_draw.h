// Pieces of drawing screen items as camera-facing sprites: the atlas cell
// of an element's texture and the index pattern of its quads. An item's
// quads are indexed with 16 bits, so one item draws at most
// kScreenItemMaxElements elements.
#pragma once

#include <cstdint>

namespace orrery {

// Layout constants: the whole texture, its half, a quarter and three quarters.
inline constexpr float kAtlasFull = 1.0f;
inline constexpr float kAtlasHalf = 0.5f;
inline constexpr float kAtlasQuarter = 0.25f;
inline constexpr float kAtlasThreeQuarters = 0.75f;

inline constexpr uint32_t kScreenItemMaxVertices = 65536;
inline constexpr uint32_t kScreenItemMaxElements = kScreenItemMaxVertices / 4;

struct AtlasCorner {
    float u, v;
};

// The texture rectangle of cell `cell` in layout mode `mode` (0: one wide
// cell over two columns of half cells, 1: one wide and two half-height cells
// beside a grid of quarter cells, m >= 2: an (m - 1) x (m - 1) grid). The
// inset moves minimum corners in and maximum corners back.
void ScreenItemAtlas_CellRect(int32_t mode, int32_t cell, const float inset[2], AtlasCorner* min,
                              AtlasCorner* max);

// Writes the six indices of each quad (4q, 4q+1, 4q+2, 4q, 4q+2, 4q+3) for
// `quads` quads numbered from `firstQuad`; false, nothing written, when the
// vertices would pass 16-bit indices.
bool ScreenItemQuads_WriteIndices(uint16_t* out, uint32_t firstQuad, uint32_t quads);
// Byte offset of a quad's first index in the index memory.
inline uint32_t ScreenItemQuads_IndexOffset(uint32_t quad) { return quad * 6 * sizeof(uint16_t); }

}  // namespace orrery
