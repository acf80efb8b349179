#include "render/shadows/shadow_map_render.h"

namespace orrery {

ShadowSplitMask ShadowSplitMask_ForSplit(int32_t lightType, int32_t split) {
    if (lightType == 2) return split >= 0 && split < 6 ? 1u << split : 0u;
    if (lightType == 1) return split >= 0 && split < 4 ? 0x40u << split : 0u;
    return kShadowSplitSingle;
}

ShadowSplitMask ShadowSplitMask_Whole(int32_t lightType) {
    switch (lightType) {
        case 2:
            return kShadowSplitCubeFaces;
        case 1:
            return kShadowSplitCascades;
        case 3:
        case 4:
        case 7:
            return kShadowSplitWholeOther;
        default:
            return kShadowSplitSingle;
    }
}

}  // namespace orrery
