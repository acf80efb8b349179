/*
 * Changes the mode state of a surface and pushes the result on through its virtual methods, and
 * creates and frees objects that hold a device id. The quality mode also depends on a shared
 * services pointer, which must be installed before a value is accepted; the other mode functions
 * need only the surface.
 */
#include "render/textures/surface_modes.h"

#include <new>

#include "core/memory_label.h"
#include "gfx/device/graphics_device.h"
#include "services/log_report.h"

namespace orrery {

namespace {
const SurfaceModeServices* services = nullptr;
}  // namespace

// Keeps the pointer, not a copy, so the struct must outlive its use; null uninstalls it.
void SurfaceModeServices_Install(const SurfaceModeServices* s) { services = s; }

// The checks come before the first write, so a refused call leaves the surface as it was. The
// resize goes to the main surface, not to the one passed in.
bool Surface_SetQualityMode(ModedSurface* surface, int32_t value) {
    if (services == nullptr || services->mainSurface == nullptr) {
        LogReport_Simple("A surface's quality mode needs the display service", __FILE__, __LINE__);
        return false;
    }
    if (services->currentTargetResolves == nullptr || !services->currentTargetResolves()) {
        LogReport_Simple("A surface's quality mode needs a current target", __FILE__, __LINE__);
        return false;
    }
    if (value < 0 || value >= kSurfaceQualityModeLimit) {
        LogReport_Simple("A surface's quality mode must be 0 to 8", __FILE__, __LINE__);
        return false;
    }
    surface->qualityMode = value;
    if (DisplaySurface* main = services->mainSurface(); main != nullptr) SurfaceSize_Apply(main);
    if (services->notifySurfaceManager != nullptr) services->notifySurfaceManager(surface);
    return true;
}

void SurfaceChangeGate_Run(ModedSurface* surface) {
    surface->Update();
    const int32_t effective = surface->overrideSet != 0 ? 0 : surface->requestedValue;
    if (effective == surface->storedValue) return;
    // Stored before it is applied, so ApplyValue already sees the new storedValue. The return
    // above also skips the refresh when nothing changed.
    surface->storedValue = effective;
    surface->ApplyValue(effective);
    surface->Refresh(surface->modeByte != 0);
}

void Surface_SetModeByte(ModedSurface* surface, uint8_t mode) {
    // Query and Refresh are overridable and may change the flag byte, so it is saved before both
    // and put back last.
    const uint8_t saved = surface->flagByte;
    surface->modeByte = mode;
    const bool answered = surface->Query();
    surface->Refresh(answered && surface->Kind() != 1);
    surface->flagByte = saved;
}

void Surface_SetFlagBits(ModedSurface* surface, uint32_t bits, bool on) {
    if (on)
        surface->flagWord |= bits;
    else
        surface->flagWord &= ~bits;
}

DeviceSurfaceObject::~DeviceSurfaceObject() {
    if (deviceId == 0) return;
    if (GraphicsDevice* device = GetGraphicsDevice(); device != nullptr) device->ReleaseHandle(deviceId);
    deviceId = 0;
}

DeviceSurfaceObject* DeviceSurfaceObject_Create() {
    void* block = MemoryLabel_Allocate(sizeof(DeviceSurfaceObject), alignof(DeviceSurfaceObject),
                                       kSurfaceObjectLabel, __FILE__, __LINE__);
    return new (block) DeviceSurfaceObject();
}

void DeviceSurfaceObject_Destroy(DeviceSurfaceObject* object) {
    if (object == nullptr) return;
    object->~DeviceSurfaceObject();
    MemoryLabel_Release(object, kSurfaceObjectLabel, __FILE__, __LINE__);
}

RectF* TargetRect_FromSize(const DisplaySurface* surface, RectF* out) {
    *out = RectF{0.0f, 0.0f, static_cast<float>(surface->Width()), static_cast<float>(surface->Height())};
    return out;
}

}  // namespace orrery
