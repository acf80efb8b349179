// One surface of a render texture as the pass set-up reads it.
#pragma once

#include <cstdint>

#include "gfx/device/device_surface_record.h"

namespace orrery {

inline constexpr int32_t kSurfaceKindMultisampled = 5;
inline constexpr uint32_t kSurfaceMultisampleBits = 0x600;  // bits 9 and 10
inline constexpr uint32_t kSurfaceNotPresentableBit = 1u << 15;
inline constexpr uint32_t kSurfaceSrgbBit = 1u << 11;

// The device record (flags, dimension as the surface kind, sample count,
// the device texture as native handle, created size, texture id) and what
// the engine keeps beside it.
struct RenderSurface : DeviceSurfaceRecord {
    uint8_t extra = 0;
    int32_t format = 0;
};

}  // namespace orrery
