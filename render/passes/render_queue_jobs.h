// Worker jobs of render-queue preparation: chunked filters over renderers
// and object ids, and the parallel resolution of ids to objects of one class.
//
// A filter group shares one ChunkedFilterJob: each job takes chunks of 64
// input elements by one atomic add on the input cursor, tests them into a
// 64-bit keep mask, merges its side results (dropped ids, material ids)
// under the shared write lock and reserves its output slots by one atomic
// add on the output cursor; kept elements keep their input order within a
// chunk, chunks may interleave.
//
//   ChunkedFilterJob<RenderQueueRenderer*, RenderQueueRenderer*> job{...};
//   JobQueue_ScheduleGroup(system, RendererFilterJob_Item, &job, jobs, nullptr, nullptr);
//   ... wait ...; FilterJob_SetOutputCount(&kept, &job);
#pragma once

#include <atomic>
#include <cstdint>

#include "core/containers/dense_hash.h"
#include "core/containers/labeled_array.h"
#include "core/threading/rw_lock.h"
#include "objects/identity/engine_object.h"
#include "services/jobs/job_system.h"

namespace orrery {

inline constexpr uint32_t kFilterChunk = 64;

// The number of set bits, the SWAR way (pairs, nibbles, bytes, then one
// multiply sums the bytes).
constexpr uint32_t Mask64_PopCount(uint64_t m) {
    m = m - ((m >> 1) & 0x5555555555555555ull);
    m = (m & 0x3333333333333333ull) + ((m >> 2) & 0x3333333333333333ull);
    m = (m + (m >> 4)) & 0x0F0F0F0F0F0F0F0Full;
    return static_cast<uint32_t>((m * 0x0101010101010101ull) >> 56);
}

// What the filters read of a renderer.
class RenderQueueRenderer {
public:
    virtual ~RenderQueueRenderer() = default;
    // The renderer drops out of this frame's rendering.
    virtual void RenderQueueRenderer_ClearRendered() = 0;
    int32_t instanceId = 0;
    const uint32_t* materialIds = nullptr;
    uint32_t materialCount = 0;
    int32_t lightmapSlot = -1;
    uint8_t state = 0;
};

// The camera side the filters ask (the render loop fills it).
struct RenderQueueCamera {
    void* camera = nullptr;
    bool (*isVisible)(void* camera, const RenderQueueRenderer* renderer) = nullptr;
    // Index of the object in the camera's index map, 0 when absent.
    uint32_t (*indexOf)(void* camera, const EngineObject* object) = nullptr;
    bool indexMapEmpty = true;
    // 0, 1 or 2 (see RendererCullJob_Run).
    int (*classify)(void* camera, const RenderQueueRenderer* renderer) = nullptr;
    uint8_t (*refine)(void* camera, const RenderQueueRenderer* renderer, int32_t lightmapSlot) = nullptr;
    uint8_t forceByte = 0;
};

// Results the jobs of one group share, written under `lock`. The set grows
// on whichever worker merges into it and is freed by the group's owner, so
// it cannot live in a thread's temporary memory (label 1): it takes the
// label of culling data that outlives a call.
inline constexpr uint16_t kFilterSharedLabel = 2;
struct FilterJobShared {
    RwLock64 lock{};
    DenseHashSetU32 materialIds{kFilterSharedLabel};
    LabeledArray<int32_t> droppedIds{};
    const RenderQueueCamera* camera = nullptr;
};

template <class In, class Out>
struct ChunkedFilterJob {
    const In* input = nullptr;
    uint32_t inputCount = 0;
    Out* output = nullptr;  // room for inputCount
    std::atomic<uint32_t> inputCursor{0};
    std::atomic<uint32_t> outputCursor{0};
    FilterJobShared* shared = nullptr;
    uint64_t* pairs = nullptr;  // the id filter's (index << 32 | id) per input, when given
};

using RendererFilterJob = ChunkedFilterJob<RenderQueueRenderer*, RenderQueueRenderer*>;
using IdFilterJob = ChunkedFilterJob<int32_t, int32_t>;

// Keeps visible renderers and gathers their material ids; the others have
// their rendered state cleared and their ids recorded.
void RendererFilterJob_Run(RendererFilterJob* job);
// Resolves ids; keeps an id whose object the index map holds at 0 (the map
// not empty), and an id that resolves to nothing.
void IdFilterJob_Run(IdFilterJob* job);
// Classifies renderers: 0 keeps with state 1; 1 keeps; 2 refines through the
// lightmap slot when there is one, else keeps only with the force byte set
// (state 0 and the id recorded otherwise).
void RendererCullJob_Run(RendererFilterJob* job);
// Work-item shapes for JobQueue_ScheduleGroup (the index is unused).
void RendererFilterJob_Item(void* job, uint32_t index);
void IdFilterJob_Item(void* job, uint32_t index);
void RendererCullJob_Item(void* job, uint32_t index);

// After the group: the output array holds what the jobs wrote.
template <class T, class In>
void FilterJob_SetOutputCount(LabeledArray<T>* output, const ChunkedFilterJob<In, T>* job) {
    LabeledArray_Resize(*output, job->outputCursor.load(std::memory_order_acquire));
}

// Jobs for a group of filters or id ranges: min((n + 127) / 128,
// 2 x workers + 2, 16), 1 without workers, never more than n.
uint32_t RenderQueue_JobCount(uint32_t n, uint32_t workers);

// Resolves n ids to objects of the class range [first, first + count) into
// out (null where missing or of another class), on the system's workers;
// returns when all are done.
struct ClassRange {
    uint32_t first;
    uint32_t count;
};
// Every id is 0 or names a live object of the material class range (no
// loading on a miss).
bool Renderer_MaterialsValid(const int32_t* ids, uint32_t count, ClassRange materialClass);

inline constexpr uint32_t kIdRangeJobMaxRanges = 16;
struct IdRangeJob {
    const int32_t* ids;
    JobRange ranges[kIdRangeJobMaxRanges];
    uint32_t rangeCount;
    EngineObject** out;
    ClassRange classRange;
};
void IdRangeJob_Run(void* job, uint32_t range);
void IdsToObjects_Run(JobSystem* system, const int32_t* ids, uint32_t n, ClassRange range,
                      EngineObject** out);

}  // namespace orrery
