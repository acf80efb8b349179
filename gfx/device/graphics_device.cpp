/*
 * Holds one process-wide device pointer and one per thread, and hands out whichever applies to the
 * caller. Both are borrowed: replacing one returns the old pointer and deletes nothing. Set-up
 * goes through the global pointer first and then the installed hook.
 */
#include "gfx/device/graphics_device.h"

#include <atomic>

#include "services/hooks/hook_registry.h"

namespace orrery {
namespace {
std::atomic<GraphicsDevice*> g_device{nullptr};
thread_local GraphicsDevice* t_device = nullptr;
}  // namespace

// The set-up hook as a boundary of the hook registry; Gfx_Install fills it
// through GraphicsDevice_SetSetupHook.
struct GraphicsDeviceSetupHooks {
    GraphicsDeviceSetupHook setup = nullptr;
};
void GraphicsDeviceSetup_InstallHooks(const GraphicsDeviceSetupHooks& hooks);
void GraphicsDeviceSetup_UninstallHooks();
ORRERY_HOOK_SLOT(GraphicsDeviceSetupHooks, g_graphicsDeviceSetupHooks, GraphicsDeviceSetup,
                 ORRERY_HOOK_FIELD(GraphicsDeviceSetupHooks, setup))

GraphicsDevice* SetThreadGraphicsDevice(GraphicsDevice* device) {
    GraphicsDevice* previous = t_device;
    t_device = device;
    return previous;
}

GraphicsDevice* GetCurrentGraphicsDevice() { return t_device != nullptr ? t_device : GetGraphicsDevice(); }

// The derived destructor has already run here, so virtual calls through this pointer no longer
// reach the implementation.
GraphicsDevice::~GraphicsDevice() { DeviceUseState_Forget(this); }

GraphicsDevice* GetGraphicsDevice() { return g_device.load(std::memory_order_acquire); }

GraphicsDevice* SetGraphicsDevice(GraphicsDevice* device) {
    // Release publishes the finished device to the acquire load in GetGraphicsDevice; acquire
    // covers the previous device handed back.
    return g_device.exchange(device, std::memory_order_acq_rel);
}

void GraphicsDevice_SetSetupHook(GraphicsDeviceSetupHook hook) {
    if (hook == nullptr)
        GraphicsDeviceSetup_UninstallHooks();
    else
        GraphicsDeviceSetup_InstallHooks({hook});
}

GraphicsDevice* GraphicsDevice_Setup(GraphicsDevice* device) {
    // Published before the hook runs, so hook code calling GetGraphicsDevice already finds the new
    // device.
    GraphicsDevice* previous = SetGraphicsDevice(device);
    if (device != nullptr) g_graphicsDeviceSetupHooks.Call(&GraphicsDeviceSetupHooks::setup, device);
    return previous;
}

void GraphicsDevice_PollReadback(GraphicsDevice* device, ReadbackDeviceHandle request, bool wait) {
    device->PollReadback(request, wait);
}

DeviceCapabilities GetGraphicsDeviceCapabilities() {
    GraphicsDevice* device = GetGraphicsDevice();
    // Ignores a thread's own device; with no global one, maxTextureSize reads 16384, for example.
    return device != nullptr ? device->GetCapabilities() : DeviceCapabilities{};
}

}  // namespace orrery
