// The parallel chunked sort of 32-byte keys: chunks sorted on the job
// system, then merged. Keys order by their second word first
// (SortKey32_CompareSecondWord); keys it finds equal go to the caller's next
// criterion, which must make the order strict.
//
//   SortKeys32_ParallelChunked(keys, count, JobSystem_WorkerCount(system), NextCriterion, &context);
#pragma once

#include <cstddef>
#include <cstdint>

#include "render/passes/pass_draw_record.h"

namespace orrery {

using SortKey32NextLess = bool (*)(const SortKey32& a, const SortKey32& b, const void* user);

// Fewer keys than this are sorted on the calling thread.
inline constexpr size_t kChunkedSortMinimumPerChunk = 512;

void SortKeys32_ParallelChunked(SortKey32* keys, size_t count, uint32_t jobCount, SortKey32NextLess next,
                                const void* user);

}  // namespace orrery
