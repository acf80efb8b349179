// The surface record a render texture's surfaces are made from and that the
// pass set-up reads: flags, surface kind, sample count and one extra byte.
#pragma once

#include <cstdint>

namespace orrery {

inline constexpr int32_t kSurfaceKindMultisampled = 5;
inline constexpr uint32_t kSurfaceMultisampleBits = 0x600;  // bits 9 and 10
inline constexpr uint32_t kSurfaceNotPresentableBit = 1u << 15;
inline constexpr uint32_t kSurfaceSrgbBit = 1u << 11;

struct RenderSurface {
  uint32_t flags;
  int32_t kind;
  uint16_t sampleCount;
  uint8_t extra;
};

}  // namespace orrery
