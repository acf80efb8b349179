#include "gfx/device/handle_pool.h"

#include "gfx/device/device_handles.h"

namespace orrery {

void HandlePool::Grow() {
  const uint64_t size = queue_.size();
  std::vector<HandleSlot> grown(size == 0 ? 64 : size * 2);
  for (uint64_t i = 0; i < size; ++i) grown[i] = queue_[(head_ + i) & mask_];
  reusable_ -= head_;
  tail_ = size;
  head_ = 0;
  queue_.swap(grown);
  mask_ = queue_.size() - 1;
}

uint32_t HandlePool::LiveCount() const {
  uint32_t n = 0;
  for (uint32_t slot : slots_) n += slot & kLive;
  return n;
}

const char* DeviceResourceKind_Name(DeviceResourceKind kind) {
  switch (kind) {
    case DeviceResourceKind::kTexture: return "texture";
    case DeviceResourceKind::kRenderSurface: return "render surface";
    case DeviceResourceKind::kBuffer: return "buffer";
    case DeviceResourceKind::kSampler: return "sampler";
    case DeviceResourceKind::kReadback: return "readback";
    case DeviceResourceKind::kFence: return "fence";
  }
  return "resource";
}

}  // namespace orrery
