// The global render state the camera render path switches around its steps:
// a 64-bit word of global render features (reached through a pointer, so a
// render can point it at a word of its own), whether a replacement shader is
// in force, and the global properties shaders read (textures and matrices by
// property id). Main thread only.
//
//   GlobalRenderState* state = GlobalRenderState_Get();
//   GlobalRenderState_SetFeature(state, kFeatureDepthTexture, true);
#pragma once

#include <array>
#include <cstdint>
#include <map>

namespace orrery {

// Feature bits the camera code switches.
inline constexpr int kFeatureDepthTexture = 22;
inline constexpr int kFeatureHdrTarget = 23;
inline constexpr int kFeatureSinglePassMethod1 = 28;
inline constexpr int kFeatureSinglePassMethod2 = 30;
inline constexpr int kFeatureSinglePassMethod3 = 31;
inline constexpr int kFeatureFeatureTexture = 32;

struct GlobalRenderState {
    uint64_t featureWord = 0;
    uint64_t* featureBits = &featureWord;
    uint8_t replacementShaderActive = 0;
    // Set while command buffers attached to a light run.
    uint8_t executingCommandBuffers = 0;
    std::map<int32_t, const void*> globalTextures;
    std::map<int32_t, std::array<float, 16>> globalMatrices;
};

GlobalRenderState* GlobalRenderState_Get();
// Back to no features, no replacement shader and no properties.
void GlobalRenderState_Reset(GlobalRenderState* state);
bool GlobalRenderState_HasFeature(const GlobalRenderState* state, int bit);
void GlobalRenderState_SetFeature(GlobalRenderState* state, int bit, bool on);

// A global property of the render state; a null texture is stored as such.
void RenderState_SetGlobalTexture(GlobalRenderState* state, int32_t propertyId, const void* texture);
const void* RenderState_GetGlobalTexture(const GlobalRenderState* state, int32_t propertyId);
void RenderState_SetGlobalMatrix(GlobalRenderState* state, int32_t propertyId, const float* matrix16);

}  // namespace orrery
