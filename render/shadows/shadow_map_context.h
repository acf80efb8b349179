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

// Split factors of a cascaded map between the first and last split
// distances: factors[0] = 0, factors[count] = 1, the boundaries between a
// blend of even and logarithmic spacing, and the slots past the count filled
// with the last used factor. A count outside 1..4 is taken as 1.
inline constexpr int32_t kShadowMaxCascades = 4;
inline constexpr float kShadowSplitLogBlend = 0.75f;
void ShadowMap_SplitFactors(float firstDistance, float lastDistance, int32_t cascadeCount,
                            float factors[kShadowMaxCascades + 1]);

// Shadow-map size in texels: a custom resolution above 0 wins (nearest power
// of two, capped); otherwise the light's larger screen extent in pixels,
// rounded to a power of two, between kShadowMinResolution and the cap of the
// light type at the resolution tier (0-3; point lights, drawn six times,
// get half).
inline constexpr int32_t kShadowMinResolution = 16;
inline constexpr int32_t kShadowMaxResolution = 8192;
int32_t ShadowMap_Resolution(int32_t lightType, const float screenExtent[2], int32_t resolutionTier,
                             int32_t customResolution);

// The texture property receivers sample a light's map under.
inline constexpr int32_t kShadowMapTextureProperty = 0x53480001;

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
