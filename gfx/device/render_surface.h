// One surface of a render texture: the device record the bind and the pass
// set-up read, and what the engine keeps beside it. Surfaces a texture holds
// are reference counted through SurfaceRef holders; a surface object outlives
// its device surface (destroying the device side leaves an uncreated record
// that can be created again) and is freed by the release of its last holder.
//
//   SurfaceRef color;
//   SurfaceRef_CreateNew(&color);            // fresh, uncreated, count 1
//   SurfaceRef share = color;                // count 2
//   RenderSurface_IsCreated(color.get());    // false until the device made it
#pragma once

#include <cstdint>

#include "gfx/device/device_surface_record.h"
#include "gfx/device/graphics_device.h"

namespace orrery {

class EngineObject;

inline constexpr int32_t kSurfaceKindMultisampled = 5;
inline constexpr uint32_t kSurfaceMultisampleBits = 0x600;  // bits 9 and 10
inline constexpr uint32_t kSurfaceNotPresentableBit = 1u << 15;
inline constexpr uint32_t kSurfaceSrgbBit = 1u << 11;

// The device record (flags, dimension as the surface kind, sample count, the
// device texture as native handle, created size, texture id) and what the
// engine keeps beside it. Surfaces made on the stack or by value (the
// display's, test records) have no count and are never released.
struct RenderSurface : DeviceSurfaceRecord {
    uint8_t extra = 0;
    int32_t format = 0;
    // Reference count of surfaces made by SurfaceRef_CreateNew, and their
    // memory label; 0 for surfaces not counted.
    uint32_t refCount = 0;
    uint16_t memoryLabel = 0;
    uint8_t created = 0;  // the device made it (a format-0 depth surface has no device texture)
    EngineObject* owner = nullptr;
    // An alias of another surface: the device resource is that surface's,
    // which this one keeps alive (one reference).
    RenderSurface* sharedFrom = nullptr;
    DeviceTextureDesc desc{};  // as created
};

// Holder of one reference to a surface object (or of none).
class SurfaceRef {
public:
    SurfaceRef() = default;
    // Takes a reference to `surface` (null: empty).
    explicit SurfaceRef(RenderSurface* surface);
    SurfaceRef(const SurfaceRef& other);
    SurfaceRef(SurfaceRef&& other) noexcept;
    SurfaceRef& operator=(const SurfaceRef& other);
    SurfaceRef& operator=(SurfaceRef&& other) noexcept;
    ~SurfaceRef();

    RenderSurface* get() const { return surface_; }
    RenderSurface* operator->() const { return surface_; }
    bool IsEmpty() const { return surface_ == nullptr; }
    // Drops the reference; the holder is empty afterwards.
    void Reset();

private:
    friend void SurfaceRef_Assign(SurfaceRef* target, const SurfaceRef& source);
    uint64_t word_ = 0;
    RenderSurface* surface_ = nullptr;
};
static_assert(sizeof(SurfaceRef) == 16);

// A holder of a fresh, uncreated surface object (count 1).
SurfaceRef* SurfaceRef_CreateNew(SurfaceRef* out);
// Releases the old object, takes the new one.
void SurfaceRef_Assign(SurfaceRef* target, const SurfaceRef& source);

void RenderSurface_AddRef(RenderSurface* surface);
// The last release takes the device surface down too and frees the object.
void RenderSurface_Release(RenderSurface* surface);
inline bool RenderSurface_IsCreated(const RenderSurface* surface) {
    return surface != nullptr && surface->created != 0;
}
// The device record of a created surface, else null.
inline DeviceSurfaceRecord* RenderSurface_DeviceRecord(RenderSurface* surface) {
    return RenderSurface_IsCreated(surface) ? surface : nullptr;
}

}  // namespace orrery
