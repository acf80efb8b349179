/*
 * Carves aligned pieces from the last of a list of malloc blocks and adds a block when a piece
 * does not fit. `used` describes that last block alone, so whatever adds or drops blocks also
 * resets it.
 */
#include "services/memory/frame_allocator.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

namespace orrery {

FrameAllocator::~FrameAllocator() { FrameAllocator_Reset(this); }

void* FrameAllocator_TryAllocate(FrameAllocator* allocator, size_t bytes, size_t alignment) {
    if (allocator->blocks.empty()) return nullptr;
    const FrameAllocator::Block& block = allocator->blocks.back();
    const uintptr_t base = reinterpret_cast<uintptr_t>(block.data);
    // Aligns the address itself, not the offset; alignment must be a power of two. With base
    // 0x1000, used 5 and alignment 16, the piece starts at 0x1010.
    const uintptr_t at = (base + allocator->used + alignment - 1) & ~(uintptr_t{alignment} - 1);
    if (at + bytes > base + block.size) return nullptr;
    allocator->used = at + bytes - base;
    return reinterpret_cast<void*>(at);
}

void FrameAllocator_Grow(FrameAllocator* allocator, size_t bytes) {
    auto* data = static_cast<uint8_t*>(std::malloc(bytes));
    if (!data) throw std::bad_alloc();
    allocator->blocks.push_back({data, bytes});
    allocator->used = 0;
}

void* FrameAllocator_Allocate(FrameAllocator* allocator, size_t bytes, size_t alignment) {
    if (void* p = FrameAllocator_TryAllocate(allocator, bytes, alignment)) return p;
    // The extra `alignment` bytes cover the worst padding, so the second try fits: 0x10000 bytes
    // at 16 get a block of 0x10010.
    FrameAllocator_Grow(allocator, std::max(kFrameAllocatorGrowBytes, bytes + alignment));
    return FrameAllocator_TryAllocate(allocator, bytes, alignment);
}

void* FrameAllocator_CopyArray(FrameAllocator* allocator, const void* source, size_t bytes) {
    // An empty array still takes one byte, so the result is not null.
    void* copy = FrameAllocator_Allocate(allocator, bytes == 0 ? 1 : bytes, 16);
    if (bytes) std::memcpy(copy, source, bytes);
    return copy;
}

void FrameAllocator_Reset(FrameAllocator* allocator) {
    for (const FrameAllocator::Block& block : allocator->blocks) std::free(block.data);
    allocator->blocks.clear();
    allocator->used = 0;
}

void FrameAllocator_Rewind(FrameAllocator* allocator) {
    allocator->used = 0;
    if (allocator->blocks.size() <= 1) return;
    size_t total = 0;
    for (const FrameAllocator::Block& block : allocator->blocks) total += block.size;
    // Pointers handed out earlier die here; three 0x8000 blocks become one of 0x18000.
    FrameAllocator_Reset(allocator);
    FrameAllocator_Grow(allocator, total);
}

size_t FrameAllocator_UsedBytes(const FrameAllocator& allocator) {
    if (allocator.blocks.empty()) return 0;
    size_t bytes = allocator.used;
    for (size_t i = 0; i + 1 < allocator.blocks.size(); ++i) bytes += allocator.blocks[i].size;
    return bytes;
}

}  // namespace orrery
