// The mesh of a sliced or tiled sprite: positions, texture coordinates and
// 16-bit indices of its cells' tiles, filled on the job system.
#pragma once

#include <cstdint>

#include "gfx/device/shared_vertex_data.h"
#include "math/sprite_slice.h"
#include "services/jobs/job_system.h"

namespace orrery {

// Fields of a sprite that the slicing reads.
struct SpriteRecord {
    float rect[4];    // texture rectangle x, y, width, height in pixels
    float border[4];  // left, bottom, right, top in pixels
    float pivot[2];   // normalised over the rectangle
    float pixelsPerUnit;
    int32_t textureInstanceId;
    uint32_t flags;         // bits 2–5: packing flip
    float packedOffset[2];  // trimmed placement within the rectangle
    float packedSize[2];
    int32_t textureWidth;  // as the sprite's texture reports them
    int32_t textureHeight;
};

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
