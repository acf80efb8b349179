/*
 * Creates and destroys surface objects in labelled memory, handing a held render surface back to
 * the graphics device on destruction.
 */
#include "render/textures/device_surface_object.h"

#include <new>

#include "core/memory/memory_label.h"
#include "gfx/device/graphics_device.h"

namespace orrery {

DeviceSurfaceObject::~DeviceSurfaceObject() {
    if (deviceId.IsNull()) return;
    // With no device installed the surface call is skipped and only the handle is cleared.
    if (GraphicsDevice* device = GetGraphicsDevice(); device != nullptr) device->DestroyRenderSurface(deviceId);
    deviceId = {};
}

DeviceSurfaceObject* DeviceSurfaceObject_Create() {
    void* block = MemoryLabel_Allocate(sizeof(DeviceSurfaceObject), alignof(DeviceSurfaceObject),
                                       kSurfaceObjectLabel, __FILE__, __LINE__);
    return new (block) DeviceSurfaceObject();
}

void DeviceSurfaceObject_Destroy(DeviceSurfaceObject* object) {
    if (object == nullptr) return;
    // The object was built by placement new, so its destructor must run by hand before the block
    // goes.
    object->~DeviceSurfaceObject();
    MemoryLabel_Release(object, kSurfaceObjectLabel, __FILE__, __LINE__);
}

}  // namespace orrery
