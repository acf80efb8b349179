// Linear per-frame memory: blocks are carved front to back and all of it is
// given back at once when the frame ends. One thread (the render thread) owns
// an allocator.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace orrery {

struct FrameAllocator {
    struct Block {
        uint8_t* data;
        size_t size;
    };
    std::vector<Block> blocks;
    size_t used = 0;  // bytes taken from the last block
    ~FrameAllocator();
};

inline constexpr size_t kFrameAllocatorGrowBytes = 0x8000;

// Room for `bytes` in the current block, or null when they do not fit.
void* FrameAllocator_TryAllocate(FrameAllocator* allocator, size_t bytes, size_t alignment);
// Starts a new block of at least `bytes`.
void FrameAllocator_Grow(FrameAllocator* allocator, size_t bytes);
// Allocates, growing by 0x8000 bytes (or what the request needs) when full.
void* FrameAllocator_Allocate(FrameAllocator* allocator, size_t bytes, size_t alignment);
// Copy of `bytes` bytes in frame memory.
void* FrameAllocator_CopyArray(FrameAllocator* allocator, const void* source, size_t bytes);
// Gives every block back.
void FrameAllocator_Reset(FrameAllocator* allocator);
// Empties the allocator for reuse, keeping its memory: several blocks become
// one of their total size, so an allocator refilled with as much as before
// takes no block from the heap.
void FrameAllocator_Rewind(FrameAllocator* allocator);
// Bytes handed out since the last reset or rewind (the earlier blocks whole).
size_t FrameAllocator_UsedBytes(const FrameAllocator& allocator);

}  // namespace orrery
