// Bump storage for per-item arrays of one list: carved front to back, given
// back all at once. Growing starts a fresh block and keeps the old ones, so
// arrays handed out earlier stay valid until the reset. One thread owns it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "services/memory/frame_allocator.h"

namespace orrery {

struct ScratchArena {
    FrameAllocator storage;
};

inline constexpr uint32_t kScratchArenaGrowBytes = 0x8000;

// Bytes taken from and size of the current block (0 before the first grow).
uint32_t ScratchArena_Used(const ScratchArena& arena);
uint32_t ScratchArena_Capacity(const ScratchArena& arena);
// Starts a new block of `bytes`.
void ScratchArena_Grow(ScratchArena* arena, uint32_t bytes);
// `bytes` (a multiple of 16) from the current block, growing by the larger of
// `bytes` and 0x8000 when they do not fit.
void* ScratchArena_Allocate(ScratchArena* arena, uint32_t bytes);
void ScratchArena_Reset(ScratchArena* arena);

}  // namespace orrery
