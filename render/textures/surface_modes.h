// Mode settings of display surfaces: the quality mode scripts set, the
// change gate that applies a requested value once it differs from the one in
// force, the mode byte and the flag word; and the device-backed surface
// object that gives its device id back when destroyed. Main thread.
#pragma once

#include <cstdint>

#include "core/numeric_conversions.h"
#include "render/textures/surface_size.h"

namespace orrery {

inline constexpr int32_t kSurfaceQualityModeLimit = 9;
inline constexpr uint16_t kSurfaceObjectLabel = 12;

class ModedSurface : public DisplaySurface {
public:
    // The surface's own update, run before the change gate looks.
    virtual void Update() {}
    // Puts a value the gate let through into force.
    virtual void ApplyValue(int32_t value) = 0;
    virtual void Refresh(bool value) = 0;
    // False when the surface cannot be asked now.
    virtual bool Query() { return true; }
    virtual int32_t Kind() const { return 0; }

    int32_t qualityMode = 0;
    int32_t requestedValue = 0;
    int32_t storedValue = 0;
    uint8_t overrideSet = 0;  // forces the effective value to 0
    uint8_t modeByte = 0;
    uint8_t flagByte = 0;
    uint32_t flagWord = 0;
};

// What the quality mode needs of the display side: the main surface (the
// display service; absent until one is installed), whether the current
// target resolves, and the surface manager to tell.
struct SurfaceModeServices {
    DisplaySurface* (*mainSurface)();
    bool (*currentTargetResolves)();
    void (*notifySurfaceManager)(DisplaySurface* surface);
};
void SurfaceModeServices_Install(const SurfaceModeServices* services);

// Stores a value below 9, re-applies the main surface's size and notifies
// the surface manager; reported and refused for 9 or more, without the
// display service or without a current target.
bool Surface_SetQualityMode(ModedSurface* surface, int32_t value);
// After the update: the effective value (0 under an override, else the
// requested one) is stored and applied when it changed, then the surface is
// refreshed with the mode byte.
void SurfaceChangeGate_Run(ModedSurface* surface);
// Stores the mode and refreshes the surface with whether it answered and is
// not of kind 1; the flag byte is kept as it was.
void Surface_SetModeByte(ModedSurface* surface, uint8_t mode);
void Surface_SetFlagBits(ModedSurface* surface, uint32_t bits, bool on);

// A surface object holding a device-side id, freed with label 12.
class DeviceSurfaceObject {
public:
    virtual ~DeviceSurfaceObject();
    uint64_t deviceId = 0;
};
DeviceSurfaceObject* DeviceSurfaceObject_Create();
// Gives the device id back through the graphics device when it is set, then frees.
void DeviceSurfaceObject_Destroy(DeviceSurfaceObject* object);

// (0, 0, width, height) from the surface's two size queries.
RectF* TargetRect_FromSize(const DisplaySurface* surface, RectF* out);

}  // namespace orrery
