#include "gfx/device/global_constant_block.h"

#include <cstring>

namespace orrery {

void GlobalConstantBlock_Init(GlobalConstantBlock* block) {
    std::memset(block, 0, sizeof(*block));
    for (BuiltinTextureSlot& slot : block->textures) slot.requiredDimension = kTextureDimensionAny;
    // The reflection pair and the probe volume always bind cubes and a volume.
    block->textures[23].requiredDimension = kTextureDimensionCube;
    block->textures[24].requiredDimension = kTextureDimensionCube;
    block->textures[25].requiredDimension = kTextureDimensionVolume;
}

}  // namespace orrery
