// IdAllocator: hands out small integer ids from 0 upwards and takes them back
// for reuse. Not thread-safe: owners serialise acquire and release with their
// own lock (ids are often returned by another thread than the one that took
// them).
#pragma once

#include <cstdint>
#include <vector>

namespace orrery {

struct IdAllocator {
    uint32_t next = 0;               // ids below it have been handed out at least once
    std::vector<uint32_t> released;  // reusable ids, the last released first
    std::vector<uint8_t> live;       // per id below next: 1 while handed out
};

uint32_t IdAllocator_Acquire(IdAllocator& allocator);
// False (and nothing changes) for an id that is not handed out.
bool IdAllocator_Release(IdAllocator& allocator, uint32_t id);
bool IdAllocator_IsLive(const IdAllocator& allocator, uint32_t id);
uint32_t IdAllocator_LiveCount(const IdAllocator& allocator);

}  // namespace orrery
