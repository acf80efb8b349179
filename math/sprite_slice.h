// Nine-slice and tiled sprite geometry: the 3×3 grid of cells cut by a
// sprite's border, the size of the mesh drawn from it, and the fill of that
// mesh's positions, texture coordinates and 16-bit indices on the job system.
#pragma once

#include <cstddef>
#include <cstdint>

#include "gfx/device/shared_vertex_data.h"
#include "math/vector_types.h"
#include "services/job_system.h"

namespace orrery {

inline constexpr int32_t kSpriteDrawSliced = 1;
inline constexpr int32_t kSpriteDrawTiled = 2;

// The mesh is drawn with 16-bit indices, so it stays below these.
inline constexpr uint32_t kSpriteMeshVertexLimit = 65535;
inline constexpr uint32_t kSpriteMeshIndexLimit = 3 * 65535;

// Fields of a sprite that the slicing reads.
struct SpriteRecord {
  float rect[4];          // texture rectangle x, y, width, height in pixels
  float border[4];        // left, bottom, right, top in pixels
  float pivot[2];         // normalised over the rectangle
  float pixelsPerUnit;
  int32_t textureInstanceId;
  uint32_t flags;         // bits 2–5: packing flip
  float packedOffset[2];  // trimmed placement within the rectangle
  float packedSize[2];
  int32_t textureWidth;   // as the sprite's texture reports them
  int32_t textureHeight;
};

// One cell of the grid; each 2-vector is stored twice for four-lane work.
struct SpriteSliceCell {
  int32_t id;  // column + 3 × row, row 0 at the bottom, column 0 at the left
  Float4 sourcePosition;       // sprite units from the rectangle's lower-left corner
  Float4 sourceSize;
  Float4 destinationPosition;  // local units
  Float4 destinationSize;
};
static_assert(sizeof(SpriteSliceCell) == 80);
static_assert(offsetof(SpriteSliceCell, sourcePosition) == 16);

struct SpriteTilingData {
  SharedVertexData* vertexData;  // one counted reference
  SpriteSliceCell cells[9];
  Float4 uvRect;         // uMin, vMin, uMax, vMax
  Float4 spriteSize;     // units (w, h, 0, 0)
  Float4 tileThreshold;  // in all four lanes
  int32_t drawMode;
  int32_t cellCount;
  uint8_t adaptive;
};

void SpriteSlice_ComputeCells(const float border[4], const float origin[2], const float targetSize[2],
                              const float spriteSize[2], SpriteSliceCell outCells[9],
                              int32_t* outCellCount);

// Counts saturate: a count that cannot be represented comes out as
// UINT32_MAX, which every mesh limit rejects.
void SpriteSlice_CountGeometry(const float tileThreshold[4], int32_t drawMode, uint8_t adaptive,
                               const SpriteSliceCell* cells, int32_t cellCount,
                               uint32_t* outIndexCount, uint32_t* outVertexCount);

// Prepares out and sizes the vertex data for a fill (true), or writes the
// single quad over the target rectangle (false) when the counts are empty or
// past the mesh limits; the latter is logged when both counts are non-zero.
bool SpriteSlice_BuildMesh(SharedVertexData* vertexData, const float targetSize[2], int32_t drawMode,
                           uint8_t adaptive, float tileThreshold, const SpriteRecord& sprite,
                           SpriteTilingData* out);

// Copies the prepared record into a job (with its own vertex-data reference),
// sets the sub-mesh and schedules SpriteSlice_FillJob. Returns true.
bool SpriteSlice_ScheduleFill(JobSystem* jobs, int32_t drawMode, const void* unused,
                              const SpriteTilingData& prepared);

// Job body: fills, drops the job's vertex-data reference and frees the record.
void SpriteSlice_FillJob(void* record);

// Writes every cell's tiles into the vertex data; a capacity shortfall is
// logged and stops the fill before anything past the buffers is written.
void SpriteSlice_FillMesh(SpriteTilingData* record);

}  // namespace orrery
