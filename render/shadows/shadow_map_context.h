// The receiving side of shadow maps: the cascade constants that lit passes
// sample with, and the shadow bits of a render state's flag word.
#pragma once

#include <cstdint>

#include "gfx/device/global_constant_block.h"

namespace orrery {

// Bits 5-10 of a render state's 64-bit flag word belong to shadows; bit 10
// marks a map without cascades.
inline constexpr uint64_t kRenderStateShadowBits = 0x7E0ull;
inline constexpr uint64_t kRenderStateSingleCascade = 1ull << 10;
void RenderState_ClearShadowBits(uint64_t* renderStateFlags);

// Guards the ratio of first-column lengths in slot 61.
inline constexpr float kCascadeScaleEpsilon = 1e-5f;

// Writes the cascade constants into the block: slots 153-164 the texture
// matrices of cascades 1-3; 54 split distances 0-3 and 55 distances 1-4;
// 56-59 the spheres and 60 their fourth components; 61 the scale of
// cascade 0's texels against cascades 1-3 (first-column lengths). Sets bit
// 10 of the flags below two cascades, clears it otherwise.
void ShadowReceiver_SetCascadeConstants(GlobalConstantBlock* block, const float textureMatrices[4][16],
                                        int32_t cascadeCount, const float splitDistances[5],
                                        const float spheres[4][4], uint64_t* renderStateFlags);

}  // namespace orrery
