/*
 * Filters render-queue inputs chunk by chunk and resolves instance ids to objects, on one thread
 * or many. RunChunks is the loop the filters share: the input cursor hands each chunk to one
 * caller, the filter's test decides on each element, Merge moves side results into the shared
 * record under its lock, and the output cursor reserves room for the kept elements. Id resolution
 * splits its input into fixed ranges up front instead, since out[i] belongs to ids[i] and needs no
 * cursor.
 */
#include "render/passes/render_queue_jobs.h"

#include <algorithm>
#include <cstring>

#include "objects/identity/instance_id_map.h"
#include "services/jobs/job_queue.h"

namespace orrery {
namespace {

// Side results of one chunk, gathered before the shared lock is taken.
struct ChunkSide {
    int32_t dropped[kFilterChunk];
    uint32_t droppedCount = 0;
    DenseHashSetU32 materials{1};
};

void Merge(FilterJobShared* shared, ChunkSide& side) {
    if (side.droppedCount == 0 && side.materials.count == 0) return;
    RwLock64_WriteLock(&shared->lock);
    // Read under the lock, as other workers grow the same array; this chunk's ids then stay
    // together, in input order.
    const uint64_t before = shared->droppedIds.count;
    LabeledArray_Resize(shared->droppedIds, before + side.droppedCount, false);
    std::memcpy(shared->droppedIds.data + before, side.dropped, side.droppedCount * sizeof(int32_t));
    for (const auto& b : side.materials) shared->materialIds.FindOrInsert(b.key);
    RwLock64_WriteUnlock(&shared->lock);
    // The caller reuses side for its next chunk: a count left standing would append these ids
    // again and run past the 64 slots of dropped.
    side.droppedCount = 0;
    side.materials.Clear();
}

// Runs chunks until the input is used up; test(index, element, side) says
// whether the element is kept. The element is read once: the tests call
// through function pointers, after which a second read could not be trusted
// to stay in a register.
template <class In, class Out, class Test>
void RunChunks(ChunkedFilterJob<In, Out>* job, Test&& test) {
    ChunkSide side;
    const In* const input = job->input;
    for (;;) {
        // Relaxed order is enough, as the add only has to give out distinct starts. With 65 inputs
        // the callers get 0 (elements 0 to 63), 64 (one element), then 128 and beyond, which ends
        // their loops.
        const uint32_t first = job->inputCursor.fetch_add(kFilterChunk, std::memory_order_relaxed);
        if (first >= job->inputCount) break;
        const uint32_t end = std::min(first + kFilterChunk, job->inputCount);
        // Kept elements gather in input order as they are tested, so the
        // output is written in one copy.
        Out keptElements[kFilterChunk];
        uint32_t n = 0;
        for (uint32_t i = first; i < end; ++i) {
            const In element = input[i];
            const bool keep = test(i, element, side);
            // Stored before the verdict counts: a rejected element is overwritten by the next one,
            // because n moves on only for kept ones.
            keptElements[n] = element;
            n += keep ? 1u : 0u;
        }
        Merge(job->shared, side);
        // The kept counts of all chunks add up to at most inputCount, so the reserved slots fit an
        // output of that size. Which chunk comes first depends on which caller gets here first.
        const uint32_t at = job->outputCursor.fetch_add(n, std::memory_order_acq_rel);
        std::memcpy(job->output + at, keptElements, n * sizeof(Out));
    }
}

void Drop(ChunkSide& side, int32_t id) { side.dropped[side.droppedCount++] = id; }

}  // namespace

void RendererFilterJob_Run(RendererFilterJob* job) {
    const auto isVisible = job->shared->camera->isVisible;
    void* const camera = job->shared->camera->camera;
    RunChunks(job, [=](uint32_t, RenderQueueRenderer* r, ChunkSide& side) {
        if (isVisible(camera, r)) {
            for (uint32_t m = 0; m < r->materialCount; ++m) side.materials.FindOrInsert(r->materialIds[m]);
            return true;
        }
        r->RenderQueueRenderer_ClearRendered();
        Drop(side, r->instanceId);
        return false;
    });
}

void IdFilterJob_Run(IdFilterJob* job) {
    const RenderQueueCamera* camera = job->shared->camera;
    RunChunks(job, [&](uint32_t i, int32_t id, ChunkSide&) {
        const EngineObject* object = InstanceIdMap_Lookup(&id);
        const uint32_t d = object != nullptr ? camera->indexOf(camera->camera, object) : 0;
        // Written for dropped ids too, at the input index, so no two jobs share a slot. Index 5
        // with id 7 gives 0x0000000500000007; the cast keeps a negative id from spreading its sign
        // into the index half.
        if (job->pairs != nullptr) job->pairs[i] = (uint64_t{d} << 32) | static_cast<uint32_t>(id);
        if (object == nullptr) return true;
        return !camera->indexMapEmpty && d == 0;
    });
}

void RendererCullJob_Run(RendererFilterJob* job) {
    const RenderQueueCamera* camera = job->shared->camera;
    RunChunks(job, [&](uint32_t, RenderQueueRenderer* r, ChunkSide& side) {
        switch (camera->classify(camera->camera, r)) {
            case 0:
                r->state = 1;
                return true;
            case 1:
                return true;
            default:
                // The refined state is stored as it comes and the renderer is kept, even when that
                // state is 0.
                if (r->lightmapSlot != -1 && camera->refine != nullptr) {
                    r->state = camera->refine(camera->camera, r, r->lightmapSlot);
                    return true;
                }
                // A forced renderer keeps the state it came with.
                if (camera->forceByte != 0) return true;
                r->state = 0;
                Drop(side, r->instanceId);
                return false;
        }
    });
}

void RendererFilterJob_Item(void* job, uint32_t) {
    RendererFilterJob_Run(static_cast<RendererFilterJob*>(job));
}
void IdFilterJob_Item(void* job, uint32_t) { IdFilterJob_Run(static_cast<IdFilterJob*>(job)); }
void RendererCullJob_Item(void* job, uint32_t) { RendererCullJob_Run(static_cast<RendererFilterJob*>(job)); }

// One job per started 128 inputs, capped by workers: 129 inputs on 3 workers give min(2, 8, 16) =
// 2, and 5000 give min(40, 8, 16) = 8.
uint32_t RenderQueue_JobCount(uint32_t n, uint32_t workers) {
    if (n == 0) return 0;
    if (workers == 0) return 1;
    const uint32_t jobs = std::min({(n + 127) / 128, 2 * workers + 2, kIdRangeJobMaxRanges});
    return std::min(jobs, n);
}

void IdRangeJob_Run(void* record, uint32_t range) {
    auto* job = static_cast<IdRangeJob*>(record);
    const JobRange r = job->ranges[range];
    for (uint32_t i = r.start; i < r.start + static_cast<uint32_t>(r.count); ++i) {
        EngineObject* object = InstanceIdMap_Lookup(&job->ids[i]);
        // One unsigned comparison checks both ends: for the range {1, 2}, class index 0 wraps to a
        // huge value and fails, 1 and 2 give 0 and 1 and pass, 3 gives 2 and fails.
        if (object != nullptr && Object_ClassIndex(object) - job->classRange.first >= job->classRange.count)
            object = nullptr;
        job->out[i] = object;
    }
}

bool Renderer_MaterialsValid(const int32_t* ids, uint32_t count, ClassRange materialClass) {
    for (uint32_t i = 0; i < count; ++i) {
        if (ids[i] == 0) continue;
        const EngineObject* object = InstanceIdMap_Lookup(&ids[i]);
        if (object == nullptr || Object_ClassIndex(object) - materialClass.first >= materialClass.count)
            return false;
    }
    return true;
}

void IdsToObjects_Run(JobSystem* system, const int32_t* ids, uint32_t n, ClassRange range,
                      EngineObject** out) {
    if (n == 0) return;
    IdRangeJob job{ids, {}, 0, out, range};
    // Range ends are computed in 64 bits: (k + 1) x n overflows 32 bits from
    // n = 4,370 ids on with 16 jobs.
    job.rangeCount = RenderQueue_JobCount(n, JobSystem_WorkerCount(system));
    job.rangeCount = JobRanges_SplitEven(job.ranges, n, job.rangeCount);
    if (job.rangeCount == 1 || system == nullptr) {
        for (uint32_t k = 0; k < job.rangeCount; ++k) IdRangeJob_Run(&job, k);
        return;
    }
    // The job record lives in this stack frame, so the wait below must finish before the function
    // returns.
    const JobFence fence =
        JobQueue_ScheduleGroup(system, IdRangeJob_Run, &job, job.rangeCount, nullptr, nullptr);
    JobFence_Wait(system, fence, 1);
}

}  // namespace orrery
