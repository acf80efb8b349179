// The split masks of a shadow map: which of a light's shadow splits an event
// or draw concerns.
//
//   light type 2:       cube face f -> bit f, the whole map 0x3F
//   light type 1:       cascade c   -> 0x40 << c, the whole map 0x3C0
//   light types 0, 5, 6: 0x400
//   light types 3, 4, 7: the whole map 0x800, a single view 0x400
#pragma once

#include <cstdint>

namespace orrery {

using ShadowSplitMask = uint32_t;

inline constexpr ShadowSplitMask kShadowSplitCubeFaces = 0x3F;
inline constexpr ShadowSplitMask kShadowSplitCascades = 0x3C0;
inline constexpr ShadowSplitMask kShadowSplitSingle = 0x400;
inline constexpr ShadowSplitMask kShadowSplitWholeOther = 0x800;

// Mask of split `split` of a light of this type (the per-view events).
ShadowSplitMask ShadowSplitMask_ForSplit(int32_t lightType, int32_t split);
// Mask of the whole map (the begin and end events).
ShadowSplitMask ShadowSplitMask_Whole(int32_t lightType);

}  // namespace orrery
