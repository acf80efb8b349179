/*
 * Counts live slots, makes larger storage for the pool's two arrays, and names resource kinds for
 * messages. The growth helpers see only pointers and counts, so the pool itself rebases its
 * counters after both copies.
 */
#include "gfx/device/handle_pool.h"

#include <cstddef>
#include <cstring>

#include "gfx/device/device_handles.h"

namespace orrery {

uint32_t HandlePool::LiveCount() const {
    uint32_t n = 0;
    // Bit 0 is the live flag, so the masked words add up to the count: words 3, 4 and 5 give 1 + 0
    // + 1 = 2.
    for (uint64_t i = 0; i < slotCount_; ++i) n += words_[i] & kLive;
    return n;
}

std::unique_ptr<uint32_t[]> HandlePool::GrownWords(const uint32_t* words, uint64_t count, uint64_t capacity) {
    auto grown = std::make_unique_for_overwrite<uint32_t[]>(capacity);
    // The first growth has no old storage: count is 0 and words is null.
    if (count != 0) std::memcpy(grown.get(), words, count * sizeof(uint32_t));
    return grown;
}

std::unique_ptr<uint32_t[]> HandlePool::GrownRing(const uint32_t* ring, uint64_t first, uint64_t count,
                                                  uint64_t mask, uint64_t capacity) {
    // The freed slots move to the start, in their order.
    auto grown = std::make_unique_for_overwrite<uint32_t[]>(capacity);
    // With mask 63 and first 62, three entries come from 62, 63 and 0.
    for (uint64_t i = 0; i < count; ++i) grown[i] = ring[(first + i) & mask];
    return grown;
}

const char* DeviceResourceKind_Name(DeviceResourceKind kind) {
    switch (kind) {
        case DeviceResourceKind::kTexture:
            return "texture";
        case DeviceResourceKind::kRenderSurface:
            return "render surface";
        case DeviceResourceKind::kBuffer:
            return "buffer";
        case DeviceResourceKind::kSampler:
            return "sampler";
        case DeviceResourceKind::kReadback:
            return "readback";
        case DeviceResourceKind::kFence:
            return "fence";
        case DeviceResourceKind::kStateObject:
            return "state object";
        case DeviceResourceKind::kVertexInput:
            return "vertex input";
    }
    return "resource";
}

}  // namespace orrery
