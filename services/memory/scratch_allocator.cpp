/*
 * Carves blocks from a caller's area by advancing one offset; a refused request leaves that offset
 * unchanged.
 */
#include "services/memory/scratch_allocator.h"

namespace orrery {

void ScratchAllocator_Init(ScratchAllocator* allocator, uint32_t capacity, void* area) {
    allocator->base = static_cast<uint8_t*>(area);
    allocator->capacity = area != nullptr ? capacity : 0;
    allocator->used = 0;
}

void* ScratchAllocator_Allocate(ScratchAllocator* allocator, size_t bytes, size_t alignment) {
    if (alignment == 0 || (alignment & (alignment - 1)) != 0) return nullptr;
    const uintptr_t start = reinterpret_cast<uintptr_t>(allocator->base) + allocator->used;
    // The address is aligned rather than the offset, because the area may start at any address.
    const uintptr_t aligned = (start + alignment - 1) & ~(uintptr_t(alignment) - 1);
    const size_t offset = aligned - reinterpret_cast<uintptr_t>(allocator->base);
    // Comparing by subtraction keeps a huge size from wrapping around and seeming to fit.
    if (offset > allocator->capacity || bytes > allocator->capacity - offset) return nullptr;
    allocator->used = static_cast<uint32_t>(offset + bytes);
    return allocator->base + offset;
}

}  // namespace orrery
