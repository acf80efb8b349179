#include "gfx/device/graphics_device.h"

#include <atomic>

#include "services/projection_services.h"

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

}  // namespace orrery
