#include "gfx/device/graphics_device.h"

#include <cstddef>
#include <cstring>

#include <atomic>

#include "math/projection_services.h"

namespace orrery {
namespace {
std::atomic<GraphicsDevice*> g_device{nullptr};
}  // namespace

GraphicsDevice::~GraphicsDevice() { LabeledArray_FreeAndReset(callbacks); }

void GraphicsDevice::AdjustProjection(float* matrix) {
  Matrix4x4_AdjustProjection(matrix, projectionCapability, projectionDeviceByte);
}

DeviceRect GraphicsDevice::GetEyeRect(int32_t eye) { return eyeRects[eye == 1 ? 1 : 0]; }

GraphicsDevice* GetGraphicsDevice() { return g_device.load(std::memory_order_acquire); }

GraphicsDevice* SetGraphicsDevice(GraphicsDevice* device) {
  return g_device.exchange(device, std::memory_order_acq_rel);
}

DeviceReadback* GraphicsDevice::CreateReadback(uint64_t size) {
  auto* request = new DeviceReadback();
  request->size = size;
  return request;
}

void GraphicsDevice::ReadbackBuffer(DeviceReadback* request, const GpuBuffer* buffer, uint64_t offset, uint64_t count,
                                    void* destination) {
  request->destination = static_cast<uint8_t*>(destination);
  // Only bytes the buffer really holds are delivered.
  const uint64_t size = buffer->bytes.size();
  const uint64_t begin = offset < size ? offset : size;
  const uint64_t end = count < size - begin ? begin + count : size;
  request->source.assign(buffer->bytes.begin() + static_cast<std::ptrdiff_t>(begin),
                         buffer->bytes.begin() + static_cast<std::ptrdiff_t>(end));
  request->status = 1;
}

void GraphicsDevice::ReadbackTexture(DeviceReadback* request, const GpuTexture* texture, const ReadbackRegion& region,
                                     void* destination) {
  request->destination = static_cast<uint8_t*>(destination);
  request->source.clear();
  const size_t row = static_cast<size_t>(texture->width) * static_cast<size_t>(texture->bytesPerPixel);
  for (int32_t z = region.z; z < region.z + region.depth; ++z) {
    for (int32_t y = region.y; y < region.y + region.height; ++y) {
      const size_t start = (static_cast<size_t>(z) * static_cast<size_t>(texture->height) + static_cast<size_t>(y)) * row +
                           static_cast<size_t>(region.x) * static_cast<size_t>(texture->bytesPerPixel);
      const size_t length = static_cast<size_t>(region.width) * static_cast<size_t>(texture->bytesPerPixel);
      if (start + length <= texture->bytes.size()) {
        request->source.insert(request->source.end(), texture->bytes.begin() + static_cast<std::ptrdiff_t>(start),
                               texture->bytes.begin() + static_cast<std::ptrdiff_t>(start + length));
      } else {
        request->source.insert(request->source.end(), length, 0);
      }
    }
  }
  request->status = 1;
}

void GraphicsDevice::PollReadback(DeviceReadback* request, bool) {
  if (request->status != 1) return;
  const size_t n = request->source.size() < request->size ? request->source.size() : request->size;
  if (n != 0 && request->destination != nullptr) std::memcpy(request->destination, request->source.data(), n);
  request->status = 0;
}

void GraphicsDevice::ReleaseReadback(DeviceReadback* request) { delete request; }

void GraphicsDevice_PollReadback(GraphicsDevice* device, DeviceReadback* request, bool wait) {
  device->PollReadback(request, wait);
}

}  // namespace orrery
