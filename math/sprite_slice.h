// Nine-slice and tiled sprite geometry: the 3×3 grid of cells cut by a
// sprite's border and the size of the mesh drawn from it. The mesh itself is
// filled by the sprite code (components/sprite_mesh.h).
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>

#include "math/vector_types.h"

namespace orrery {

inline constexpr int32_t kSpriteDrawSliced = 1;
inline constexpr int32_t kSpriteDrawTiled = 2;

// The mesh is drawn with 16-bit indices, so it stays below these.
inline constexpr uint32_t kSpriteMeshVertexLimit = 65535;
inline constexpr uint32_t kSpriteMeshIndexLimit = 3 * 65535;

// One cell of the grid; each 2-vector is stored twice for four-lane work.
struct SpriteSliceCell {
    int32_t id;             // column + 3 × row, row 0 at the bottom, column 0 at the left
    Float4 sourcePosition;  // sprite units from the rectangle's lower-left corner
    Float4 sourceSize;
    Float4 destinationPosition;  // local units
    Float4 destinationSize;
};
static_assert(sizeof(SpriteSliceCell) == 80);
static_assert(offsetof(SpriteSliceCell, sourcePosition) == 16);

void SpriteSlice_ComputeCells(const float border[4], const float origin[2], const float targetSize[2],
                              const float spriteSize[2], SpriteSliceCell outCells[9], int32_t* outCellCount);

// Counts saturate: a count that cannot be represented comes out as
// UINT32_MAX, which every mesh limit rejects.
void SpriteSlice_CountGeometry(const float tileThreshold[4], int32_t drawMode, uint8_t adaptive,
                               const SpriteSliceCell* cells, int32_t cellCount, uint32_t* outIndexCount,
                               uint32_t* outVertexCount);

// Float count to an integer count; NaN, infinite or too large saturates.
inline uint64_t SpriteSlice_CountFromFloat(float v) {
    if (!(v >= 0.0f)) return v < 0.0f ? 0 : UINT32_MAX;
    if (v >= 4294967295.0f) return UINT32_MAX;
    return static_cast<uint64_t>(v);
}

// Tiles along one axis of an adaptive cell: the whole tiles of ratio, one
// more when the remainder passes the threshold, at least one.
inline float SpriteSlice_AdaptiveTiles(float ratio, float threshold, float sourceSize) {
    const float whole = std::floor(ratio);
    const float tiles = whole + (threshold * sourceSize < ratio - whole ? 1.0f : 0.0f);
    return tiles > 1.0f ? tiles : 1.0f;
}

}  // namespace orrery
