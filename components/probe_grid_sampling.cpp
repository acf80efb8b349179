/*
 * Fills a probe grid's 3-D textures by sampling probe data at the cell centres on job workers.
 * VolumeGrid_Step flips the texture pair, sets up one probe query, builds the cell list, runs the
 * jobs and frees everything again. The jobs reach the query through the function pointers of a
 * ProbeGridSampler, so the cell and packing code knows nothing about where the data comes from.
 * The run record, the query and the cell lists belong to the calling thread and must outlive the
 * jobs, which holds because ProbeGrid_RunJobs waits on a fence before it returns.
 */
#include "components/probe_grid_sampling.h"

#include <atomic>
#include <cstring>

#include "components/probe_grid_volume.h"
#include "core/numeric/half_float.h"
#include "gfx/texture_base.h"
#include "math/transform_component.h"
#include "render/lighting/probe_query.h"
#include "gfx/render_settings.h"
#include "services/jobs/job_queue.h"
#include "services/jobs/job_system.h"

namespace orrery {
namespace {

// Shared by the jobs of one run, which read it as const; the completion callback alone changes it,
// by signalling the fence.
struct RunRecord {
    const ProbeGridJobs* jobs;
    ProbeGridSampler sampler;
    ProbeGridTargets targets;
    int32_t startHint;
    JobFence done;
};

// The index counts texels, not bytes. It is widened to 64 bits before scaling, as 2^28 * 16 would
// already wrap to 0 in 32 bits.
template <bool kHalfTexels>
void WriteTexel(void* texture, uint32_t index, const float value[4]) {
    if constexpr (kHalfTexels) {
        uint16_t half[4];
        FloatToHalf4(4, value, half);
        std::memcpy(static_cast<uint8_t*>(texture) + uint64_t{index} * 8, half, 8);
    } else {
        std::memcpy(static_cast<uint8_t*>(texture) + uint64_t{index} * 16, value, 16);
    }
}

template <bool kHalfTexels>
void FillSet(const RunRecord& run, void* texture, const GridCellRecord& cell, const void* result, int32_t set,
             const float blend4[4]) {
    float c[kProbeGridCoefficientCount];
    run.sampler.blendCoefficients(run.sampler.context, result, set, c);
    float texels[3][4];
    ProbeGrid_PackTexels(c, texels);
    for (int k = 0; k < 3; ++k) WriteTexel<kHalfTexels>(texture, cell.texel[k], texels[k]);
    WriteTexel<kHalfTexels>(texture, cell.texel[3], blend4);
}

// The hint is chained from cell to cell, so a search starts near the previous neighbour. The chain
// begins anew from startHint in each job, because jobs can't depend on one another's order.
template <bool kHalfTexels>
void FillCells(void* record, uint32_t jobIndex) {
    const auto& run = *static_cast<const RunRecord*>(record);
    const GridJobRecord& job = run.jobs->jobs.data[jobIndex];
    int32_t hint = run.startHint;
    alignas(16) uint8_t result[64];
    for (const GridCellRecord& cell : job.cells) {
        // Must come before the blend calls, which read the weights it leaves in the buffer.
        hint = run.sampler.interpolate(run.sampler.context, cell.position, hint, result);
        float blend4[4];
        run.sampler.blendVec4(run.sampler.context, result, blend4);
        FillSet<kHalfTexels>(run, run.targets.firstSet, cell, result, 4, blend4);
        if (run.targets.secondSet != nullptr)
            FillSet<kHalfTexels>(run, run.targets.secondSet, cell, result, 3, blend4);
    }
}

// The job callbacks: half texels, or float ones (format 48).
void VolumeGrid_FillHalfJob(void* record, uint32_t jobIndex) { FillCells<true>(record, jobIndex); }
void VolumeGrid_FillFloatJob(void* record, uint32_t jobIndex) { FillCells<false>(record, jobIndex); }

void AllDone(void* record) { JobFence_Signal(static_cast<RunRecord*>(record)->done); }

}  // namespace

// A cell's four texels lie one grid width apart in the same row, so the texture reads as four
// grids side by side. With width 4, cell (1, 0, 0) owns texels 1, 5, 9 and 13.
uint32_t ProbeGrid_TexelIndex(uint32_t x, uint32_t y, uint32_t z, uint32_t k, uint32_t width,
                              uint32_t height) {
    const uint32_t row = kProbeGridTexelsPerCell * width;
    return z * height * row + y * row + x + k * width;
}

// Initialises the list without freeing an earlier one, so jobs that were already built need
// ProbeGridJobs_Destroy first. A zero dimension leaves an empty list, which the run and destroy
// functions accept.
void ProbeGrid_BuildJobs(ProbeGridJobs* jobs, uint32_t width, uint32_t height, uint32_t depth,
                         const AABB& bounds, const Matrix4x4f* m) {
    LabeledArray_Init(jobs->jobs, kProbeGridJobLabel);
    const uint64_t cells = uint64_t{width} * height * depth;
    if (cells == 0) return;
    // Rounds up so that a partial job is kept: 125 cells give (125 + 63) / 64 = 2 jobs, of 64 and
    // 61 cells.
    const uint64_t jobCount = (cells + kProbeGridCellsPerJob - 1) / kProbeGridCellsPerJob;
    LabeledArray_Resize(jobs->jobs, jobCount);
    for (GridJobRecord& job : jobs->jobs) LabeledArray_Init(job.cells, kProbeGridJobLabel);
    const float min[3] = {bounds.center.x - bounds.extent.x, bounds.center.y - bounds.extent.y,
                          bounds.center.z - bounds.extent.z};
    // Extents are half sizes, hence the factor 2. With extent 1.5 and 3 cells the step is 1, and
    // the half-step offset below puts the centres at -1, 0 and 1.
    const float step[3] = {2 * bounds.extent.x / static_cast<float>(width),
                           2 * bounds.extent.y / static_cast<float>(height),
                           2 * bounds.extent.z / static_cast<float>(depth)};
    uint64_t n = 0;
    for (uint32_t z = 0; z < depth; ++z)
        for (uint32_t y = 0; y < height; ++y)
            for (uint32_t x = 0; x < width; ++x, ++n) {
                GridCellRecord cell;
                float p[3] = {min[0] + (static_cast<float>(x) + 0.5f) * step[0],
                              min[1] + (static_cast<float>(y) + 0.5f) * step[1],
                              min[2] + (static_cast<float>(z) + 0.5f) * step[2]};
                if (m != nullptr) {
                    const float* a = m->m;
                    // Computed into a second array, because each component needs the unmoved x, y
                    // and z.
                    const float q[3] = {a[0] * p[0] + a[4] * p[1] + a[8] * p[2] + a[12],
                                        a[1] * p[0] + a[5] * p[1] + a[9] * p[2] + a[13],
                                        a[2] * p[0] + a[6] * p[1] + a[10] * p[2] + a[14]};
                    std::memcpy(p, q, sizeof(p));
                }
                std::memcpy(cell.position, p, sizeof(p));
                for (uint32_t k = 0; k < kProbeGridTexelsPerCell; ++k)
                    cell.texel[k] = ProbeGrid_TexelIndex(x, y, z, k, width, height);
                LabeledArray_PushBack(jobs->jobs.data[n / kProbeGridCellsPerJob].cells, cell);
            }
}

// The inner lists go first, since they can't be reached once the outer array is freed.
void ProbeGridJobs_Destroy(ProbeGridJobs* jobs) {
    for (GridJobRecord& job : jobs->jobs) LabeledArray_FreeAndReset(job.cells);
    LabeledArray_FreeAndReset(jobs->jobs);
}

// Of a channel's nine coefficients, 4, 5, 7 and 8 are dropped, and 6 survives only as a
// subtraction from 0.
void ProbeGrid_PackTexels(const float c[27], float texels[3][4]) {
    for (int k = 0; k < 3; ++k) {
        const float* s = c + 9 * k;
        texels[k][0] = s[3];
        texels[k][1] = s[1];
        texels[k][2] = s[2];
        texels[k][3] = s[0] - s[6];
    }
}

void ProbeGrid_RunJobs(const ProbeGridJobs* jobs, const ProbeGridSampler& sampler,
                       const ProbeGridTargets& targets, int32_t startHint) {
    if (jobs->jobs.count == 0) return;
    RunRecord run{jobs, sampler, targets, startHint, JobFence_CreatePending()};
    JobSystem_ScheduleParallel(JobSystem_Global(),
                               targets.halfTexels ? &VolumeGrid_FillHalfJob : &VolumeGrid_FillFloatJob, &run,
                               static_cast<uint32_t>(jobs->jobs.count), &AllDone);
    // Without this wait the jobs would go on reading a record on a stack frame that has ended.
    JobFence_Wait(JobSystem_Global(), run.done, 1);
}

namespace {

// The shared probe data answers through the job's own query.
int32_t QueryInterpolate(void* context, const float position[3], int32_t hint, void* result) {
    auto* weights = static_cast<ProbeCellWeights*>(result);
    *weights = ProbeCellWeights{};
    ProbeData_FindCell(static_cast<ProbeQuery*>(context), position, &hint, weights);
    // When no cell index was set, the hint goes back to the caller, so the next search still has a
    // starting point.
    return weights->index >= 0 ? weights->index : hint;
}
void QueryBlendVec4(void* context, const void* result, float out[4]) {
    ProbeData_BlendOcclusion(out, static_cast<ProbeQuery*>(context),
                             static_cast<const ProbeCellWeights*>(result));
}
void QueryBlendCoefficients(void* context, const void* result, int32_t set, float out[27]) {
    ProbeData_BlendCoefficients(static_cast<ProbeQuery*>(context),
                                static_cast<const ProbeCellWeights*>(result), set, out);
}
// Ties the weights to the 64-byte result buffer in FillCells; if they grow, both must change.
static_assert(sizeof(ProbeCellWeights) <= 64);

}  // namespace

void VolumeGrid_Step(ProbeGridVolume* volume) {
    const uint32_t w = volume->gridResolution[0], h = volume->gridResolution[1],
                   d = volume->gridResolution[2];
    // Maps 0 to 1 and 1 to 0. It comes before the early returns, so the pair flips even when
    // nothing is written.
    volume->bufferIndex = (volume->bufferIndex - 1) & 1u;
    ImageTexture* first = ProbeGridVolume_CurrentTexture(volume, volume->texturesA);
    if (first == nullptr || w == 0 || h == 0 || d == 0) return;
    ImageTexture* second = ProbeGridVolume_CurrentTexture(volume, volume->texturesB);
    const uint64_t texels = uint64_t{4} * w * h * d;
    const uint32_t texelBytes = volume->textureFormat == kProbeGridFormatFloat ? 16u : 8u;
    // Storage that does not hold the grid (a failed or foreign set-up) is not written.
    if (first->pixels.count < texels * texelBytes) return;
    // A second set that is too small is dropped, while the first is still filled.
    if (second != nullptr && second->pixels.count < texels * texelBytes) second = nullptr;

    const RenderSettingsRecord& settings = RenderSettings_Current();
    ProbeQuery query;
    ProbeQuery_Setup(&query, settings.ambientProbe, settings.probeExtraWeight);
    ProbeData_AttachSharedQuery(&query);

    // Stays -1 when the volume has no owner or transform, or no renderer supplies a cell.
    int32_t hint = -1;
    if (TransformComponent* t =
            volume->owner != nullptr ? GameEntity_TransformComponent(volume->owner) : nullptr)
        ProbeGridVolume_FindCellHint(t, &hint);

    // Without a matrix the grid bounds are used as world positions directly.
    Matrix4x4f toWorld;
    const bool useMatrix = ProbeGridVolume_LocalToWorldMatrix(volume, &toWorld);
    ProbeGridJobs jobs;
    ProbeGrid_BuildJobs(&jobs, w, h, d, ProbeGridVolume_GetGridBounds(volume),
                        useMatrix ? &toWorld : nullptr);
    const ProbeGridSampler sampler{&query, &QueryInterpolate, &QueryBlendVec4, &QueryBlendCoefficients};
    const ProbeGridTargets targets{Texture_PixelData(first, 0),
                                   second != nullptr ? Texture_PixelData(second, 0) : nullptr,
                                   volume->textureFormat != kProbeGridFormatFloat};
    ProbeGrid_RunJobs(&jobs, sampler, targets, hint);
    ProbeGridJobs_Destroy(&jobs);
    // Detached after the run, because the jobs use the query until the fence is signalled.
    ProbeQuery_Detach(&query);
}

}  // namespace orrery
