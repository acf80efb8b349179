// The device-backed surface object: it holds a device-side id and gives it
// back when destroyed. Main thread.
#pragma once

#include <cstdint>

namespace orrery {

inline constexpr uint16_t kSurfaceObjectLabel = 12;

// A surface object holding a device-side id, freed with label 12.
class DeviceSurfaceObject {
public:
    virtual ~DeviceSurfaceObject();
    uint64_t deviceId = 0;
};
DeviceSurfaceObject* DeviceSurfaceObject_Create();
// Gives the device id back through the graphics device when it is set, then frees.
void DeviceSurfaceObject_Destroy(DeviceSurfaceObject* object);

}  // namespace orrery
