// Collider outlines of sliced and tiled sprites: the sprite's own outline
// paths are cut along the slice lines into pieces per cell, each piece is
// mapped into every tile of its cell on the job system, and the results are
// collected into the caller's path list by a completion step.
#pragma once

#include <cstdint>

#include "math/path_list.h"
#include "math/sprite_slice.h"
#include "services/jobs/job_system.h"

namespace orrery {

struct SpriteSliceParams {
    float border[4];      // left, bottom, right, top in units
    float pivot[2];       // normalised
    float spriteSize[2];  // units
    float targetSize[2];  // units
    int32_t drawMode;     // 1 sliced, 2 tiled
    uint8_t adaptive;
    float tileThreshold;
};

struct SpriteColliderJob {
    SpriteSliceCell cells[9];
    PathList inputs[9];  // by cell id, points relative to the cell's origin
    SpriteSliceParams params;
    PathList* output;  // the caller's, filled by the completion step
    float mergeTolerance;
    int32_t minPathPoints;
    int32_t cellCount;
    PathList outputs[9];  // by cell id
    uint8_t clampOuterSides;
};

// Creates a job with default parameters and 18 empty lists (label 2).
SpriteColliderJob* SpriteCollider_InitJob();
// Destroys the job's lists and frees it.
void SpriteCollider_DestroyJob(SpriteColliderJob* job);

// Splits the outline and schedules one tiling item per cell and the
// completion; output must live until the completion has run. Nothing is
// scheduled (and output is left alone) when no cell exists.
void SpriteCollider_Build(JobSystem* jobs, const SpriteSliceParams& params, float mergeTolerance,
                          const void* unused, const PathList& outline, PathList* output);

void SpriteCollider_SplitOutlines(const SpriteSliceParams& params, const PathList& source,
                                  PathList inputs[9]);
void SpriteCollider_TileCell(void* job, uint32_t cellIndex);
void SpriteCollider_Complete(void* job);

// Box outline: the two corners stored as the first path of inputs[0].
void SpriteCollider_BuildBox(SpriteColliderJob* job);
void SpriteCollider_BuildBoxJob(void* job);

// Cell id 0–8 of a point, rows and columns of zero size excluded.
int32_t SpriteSlice_ClassifyPoint(const Vector2f& point, const Vector2f& lower, const Vector2f& upper,
                                  const Vector2f& spriteMin, const Vector2f& spriteMax);

}  // namespace orrery
