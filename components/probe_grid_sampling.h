// Sampling probe data into the 3-D textures of a probe grid: each grid cell
// owns four texels of a texture 4·W wide (x + k·W for k = 0..3), the cells
// are cut into jobs of 64, and each job samples the probe data at its cells'
// centres and packs the coefficients into texels (halves or floats).
//
//   ProbeGridJobs jobs;
//   ProbeGrid_BuildJobs(&jobs, W, H, D, gridBounds, matrix);
//   ProbeGrid_RunJobs(&jobs, sampler, targets, hint);   // returns when all are done
//   ProbeGridJobs_Destroy(&jobs);
//
// The jobs run on the job system's workers; each writes only its own cells'
// texels.
#pragma once

#include <cstdint>

#include "core/containers/labeled_array.h"
#include "math/culling.h"
#include "math/vector_types.h"

namespace orrery {

inline constexpr uint32_t kProbeGridCellsPerJob = 64;
inline constexpr uint32_t kProbeGridTexelsPerCell = 4;
inline constexpr uint32_t kProbeGridCoefficientCount = 27;
inline constexpr MemoryLabel kProbeGridJobLabel = 1;

struct GridCellRecord {
    float position[3];
    uint32_t texel[kProbeGridTexelsPerCell];
};

struct GridJobRecord {
    LabeledArray<GridCellRecord> cells;
};
struct ProbeGridJobs {
    LabeledArray<GridJobRecord> jobs;
};

// The linear index of texel k of cell (x, y, z): z·H·4W + y·4W + x + k·W.
uint32_t ProbeGrid_TexelIndex(uint32_t x, uint32_t y, uint32_t z, uint32_t k, uint32_t width,
                              uint32_t height);

// Cells at the centres of a W × H × D grid over the bounds (x fastest),
// moved through the matrix when one is given, 64 to a job.
void ProbeGrid_BuildJobs(ProbeGridJobs* jobs, uint32_t width, uint32_t height, uint32_t depth,
                         const AABB& bounds, const Matrix4x4f* localToWorld);
void ProbeGridJobs_Destroy(ProbeGridJobs* jobs);

// What the probe data answers for a position.
struct ProbeGridSampler {
    void* context;
    // Interpolates at the position, starting the search from the hint cell;
    // answers the cell found (the next hint) and fills `result` (64 bytes).
    int32_t (*interpolate)(void* context, const float position[3], int32_t hint, void* result);
    void (*blendVec4)(void* context, const void* result, float out[4]);
    // 27 coefficients, nine per colour channel; `set` 4 for the first texture
    // set, 3 for the second.
    void (*blendCoefficients)(void* context, const void* result, int32_t set, float out[27]);
};

struct ProbeGridTargets {
    void* firstSet;   // texel data: 8-byte half texels, or 16-byte float ones
    void* secondSet;  // null: no second set
    bool halfTexels;
};

// Channel k's texel: (c[9k+3], c[9k+1], c[9k+2], c[9k+0] − c[9k+6]).
void ProbeGrid_PackTexels(const float coefficients[27], float texels[3][4]);
// Runs every job on the workers and waits for all of them.
void ProbeGrid_RunJobs(const ProbeGridJobs* jobs, const ProbeGridSampler& sampler,
                       const ProbeGridTargets& targets, int32_t startHint);

class ProbeGridVolume;
// One grid step of a volume: the other member of each pair becomes current
// and is filled from the shared probe data (halves, or floats for format
// 48); returns when every job has finished.
void VolumeGrid_Step(ProbeGridVolume* volume);

}  // namespace orrery
