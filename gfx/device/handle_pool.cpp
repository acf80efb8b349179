#include "gfx/device/handle_pool.h"

#include <cstddef>

#include "gfx/device/device_handles.h"

namespace orrery {

uint32_t HandlePool::LiveCount() const {
    uint32_t n = 0;
    for (const Entry& slot : slots_) n += slot.word & kLive;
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
