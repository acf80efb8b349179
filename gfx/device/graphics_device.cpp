#include "gfx/device/graphics_device.h"

#include <atomic>

namespace orrery {
namespace {
std::atomic<GraphicsDevice*> g_device{nullptr};
thread_local GraphicsDevice* t_device = nullptr;
GraphicsDeviceSetupHook g_setupHook = nullptr;
}  // namespace

GraphicsDevice* SetThreadGraphicsDevice(GraphicsDevice* device) {
    GraphicsDevice* previous = t_device;
    t_device = device;
    return previous;
}

GraphicsDevice* GetCurrentGraphicsDevice() { return t_device != nullptr ? t_device : GetGraphicsDevice(); }

GraphicsDevice::~GraphicsDevice() { DeviceUseState_Forget(this); }

GraphicsDevice* GetGraphicsDevice() { return g_device.load(std::memory_order_acquire); }

GraphicsDevice* SetGraphicsDevice(GraphicsDevice* device) {
    return g_device.exchange(device, std::memory_order_acq_rel);
}

void GraphicsDevice_SetSetupHook(GraphicsDeviceSetupHook hook) { g_setupHook = hook; }

GraphicsDevice* GraphicsDevice_Setup(GraphicsDevice* device) {
    GraphicsDevice* previous = SetGraphicsDevice(device);
    if (device != nullptr && g_setupHook != nullptr) g_setupHook(device);
    return previous;
}

void GraphicsDevice_PollReadback(GraphicsDevice* device, ReadbackDeviceHandle request, bool wait) {
    device->PollReadback(request, wait);
}

DeviceCapabilities GetGraphicsDeviceCapabilities() {
    GraphicsDevice* device = GetGraphicsDevice();
    return device != nullptr ? device->GetCapabilities() : DeviceCapabilities{};
}

}  // namespace orrery
