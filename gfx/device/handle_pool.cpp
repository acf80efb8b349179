#include "gfx/device/handle_pool.h"

#include <cstddef>

#include "gfx/device/device_handles.h"

namespace orrery {

void HandlePool::EndFrame() {
    // Taken entries are dropped once they are the larger part, so the queue
    // stays within twice the free slots at a constant cost per entry.
    if (head_ * 2 > queue_.size()) {
        queue_.erase(queue_.begin(), queue_.begin() + static_cast<std::ptrdiff_t>(head_));
        head_ = 0;
    }
    reusable_ = queue_.size();
}

uint32_t HandlePool::LiveCount() const {
    uint32_t n = 0;
    for (uint32_t slot : slots_) n += slot & kLive;
    return n;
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
