// The light-type codes a light's settings store and every light routine of
// the render side and the light component reads: 0, 5 and 6 are cone lights,
// 1 directional, 2 the point light (its shadows and cookie a cube), 3, 4
// and 7 area-like lights.
#pragma once

#include <cstdint>

namespace orrery {

inline constexpr int32_t kLightTypeDirectional = 1;
inline constexpr int32_t kLightTypePoint = 2;
inline constexpr int32_t kLightTypeRectangle = 3;
inline constexpr int32_t kLightTypeDisc = 4;
inline constexpr int32_t kLightTypeMax = 7;  // codes above it are not lights

}  // namespace orrery
