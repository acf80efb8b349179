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
inline uint32_t ScratchArena_Used(const ScratchArena& arena) {
    return arena.storage.blocks.empty() ? 0 : static_cast<uint32_t>(arena.storage.used);
}
inline uint32_t ScratchArena_Capacity(const ScratchArena& arena) {
    return arena.storage.blocks.empty() ? 0 : static_cast<uint32_t>(arena.storage.blocks.back().size);
}
// Starts a new block of `bytes`.
void ScratchArena_Grow(ScratchArena* arena, uint32_t bytes);
// `bytes` (a multiple of 16) from the current block, growing by the larger of
// `bytes` and 0x8000 when they do not fit. Inline where they fit at a 16-byte
// boundary of the current block (a list takes an array on every fill); the
// rest goes out of line, which does the same on its own.
void* ScratchArena_AllocateOutOfLine(ScratchArena* arena, uint32_t bytes);
// Where `bytes` would go in the current block, at a 16-byte boundary, or
// null where the out-of-line part would be needed; nothing is taken until
// ScratchArena_Take. A caller may write an array there first and give up
// on it without a trace, with no call on its path.
inline void* ScratchArena_Room(const ScratchArena& arena, uint32_t bytes) {
    const FrameAllocator& storage = arena.storage;
    if (storage.blocks.empty() || uint64_t{ScratchArena_Used(arena)} + bytes > ScratchArena_Capacity(arena))
        return nullptr;
    uint8_t* const at = storage.blocks.back().data + storage.used;
    return (reinterpret_cast<uintptr_t>(at) & 15) == 0 ? at : nullptr;
}
// Takes the `bytes` that ScratchArena_Room answered for.
inline void ScratchArena_Take(ScratchArena* arena, uint32_t bytes) { arena->storage.used += bytes; }
inline void* ScratchArena_Allocate(ScratchArena* arena, uint32_t bytes) {
    void* const at = ScratchArena_Room(*arena, bytes);
    if (at == nullptr) return ScratchArena_AllocateOutOfLine(arena, bytes);
    ScratchArena_Take(arena, bytes);
    return at;
}
void ScratchArena_Reset(ScratchArena* arena);

}  // namespace orrery
