// A bump allocator over a caller's fixed area (a shadow map's 32 KB inline
// scratch): blocks are carved front to back and given back all at once by
// the next Init. One thread owns it.
#pragma once

#include <cstddef>
#include <cstdint>

namespace orrery {

struct ScratchAllocator {
    uint8_t* base = nullptr;
    uint32_t capacity = 0;
    uint32_t used = 0;
};

void ScratchAllocator_Init(ScratchAllocator* allocator, uint32_t capacity, void* area);
// `bytes` aligned to `alignment` (a power of two); null when the area has no
// room left, which the caller must handle.
void* ScratchAllocator_Allocate(ScratchAllocator* allocator, size_t bytes, size_t alignment);

}  // namespace orrery
