// The device-backed surface object: it holds a device render surface and
// destroys it when destroyed. Main thread.
#pragma once

#include <cstdint>

#include "gfx/device/device_handles.h"

namespace orrery {

inline constexpr uint16_t kSurfaceObjectLabel = 12;

// A surface object holding a device render surface, freed with label 12.
class DeviceSurfaceObject {
public:
    virtual ~DeviceSurfaceObject();
    RenderSurfaceHandle deviceId{};  // null: none
};
DeviceSurfaceObject* DeviceSurfaceObject_Create();
// Destroys the device surface through the graphics device when it holds one, then frees.
void DeviceSurfaceObject_Destroy(DeviceSurfaceObject* object);

}  // namespace orrery
