/*
 * Holds the arena's growth, slow allocation path and reset, each passed on to the FrameAllocator
 * inside it.
 */
#include "services/memory/scratch_arena.h"

#include <algorithm>

namespace orrery {

void ScratchArena_Grow(ScratchArena* arena, uint32_t bytes) { FrameAllocator_Grow(&arena->storage, bytes); }

void* ScratchArena_AllocateOutOfLine(ScratchArena* arena, uint32_t bytes) {
    // The sum is 64-bit so that a large request cannot wrap and seem to fit.
    if (uint64_t{ScratchArena_Used(*arena)} + bytes > ScratchArena_Capacity(*arena))
        ScratchArena_Grow(arena, std::max(bytes, kScratchArenaGrowBytes));
    return FrameAllocator_TryAllocate(&arena->storage, bytes, 16);
}

void ScratchArena_Reset(ScratchArena* arena) { FrameAllocator_Reset(&arena->storage); }

}  // namespace orrery
