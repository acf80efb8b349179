/*
 * Sorts the keys in place: equal chunks are sorted as jobs, then the calling thread merges the
 * sorted runs. One KeyLess serves both stages, since merging needs the very order the runs were
 * sorted by.
 */
#include "render/passes/chunked_key_sort.h"

#include <algorithm>

#include "services/jobs/job_queue.h"

namespace orrery {
namespace {

struct KeyLess {
    SortKey32NextLess next;
    const void* user;
    bool operator()(const SortKey32& a, const SortKey32& b) const {
        const int order = SortKey32_CompareSecondWord(&a, &b);
        if (order != 0) return order < 0;
        // Without a next criterion equal keys stay equal, and std::sort may leave them in any
        // order.
        return next != nullptr && next(a, b, user);
    }
};

struct ChunkSort {
    SortKey32* keys;
    size_t count;
    size_t chunk;
    KeyLess less;
};

void SortChunk(void* record, uint32_t index) {
    auto* sort = static_cast<ChunkSort*>(record);
    const size_t first = size_t(index) * sort->chunk;
    // The chunk length is rounded up, so a late index can start at or past the end.
    if (first >= sort->count) return;
    const size_t end = std::min(sort->count, first + sort->chunk);
    std::sort(sort->keys + first, sort->keys + end, sort->less);
}

}  // namespace

void SortKeys32_ParallelChunked(SortKey32* keys, size_t count, uint32_t jobCount, SortKey32NextLess next,
                                const void* user) {
    const KeyLess less{next, user};
    // 5000 keys with 8 jobs allow 5000 / 512 = 9 chunks, so 8 are used; 1000 keys allow one and
    // are sorted right here.
    const size_t chunks =
        std::min<size_t>(std::max<uint32_t>(jobCount, 1), count / kChunkedSortMinimumPerChunk);
    if (chunks <= 1) {
        std::sort(keys, keys + count, less);
        return;
    }
    ChunkSort sort{keys, count, (count + chunks - 1) / chunks, less};
    const JobFence fence =
        JobQueue_ScheduleGroup(JobSystem_Global(), SortChunk, &sort, uint32_t(chunks), nullptr, nullptr);
    // The jobs use the record on this stack frame, and merging needs finished runs, so the wait
    // must come first.
    JobFence_Wait(JobSystem_Global(), fence, 1);
    // Neighbouring sorted runs merged pairwise, doubling the run length.
    for (size_t width = sort.chunk; width < count; width *= 2) {
        // A last run without a right neighbour is left for a wider pass.
        for (size_t first = 0; first + width < count; first += 2 * width) {
            const size_t middle = first + width;
            const size_t end = std::min(count, first + 2 * width);
            std::inplace_merge(keys + first, keys + middle, keys + end, less);
        }
    }
}

}  // namespace orrery
