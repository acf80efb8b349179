// The split masks of a shadow map: which of a light's shadow splits an event
// or draw concerns.
//
//   light type 2:       cube face f -> bit f, the whole map 0x3F
//   light type 1:       cascade c   -> 0x40 << c, the whole map 0x3C0
//   light types 0, 5, 6: 0x400
//   light types 3, 4, 7: the whole map 0x800, a single view 0x400
#pragma once

#include <cstdint>

#include "gfx/device/global_constant_block.h"
#include "render/device/global_render_state.h"

namespace orrery {

class RenderTargetTexture;
struct ShadowMapContext;

using ShadowSplitMask = uint32_t;

inline constexpr ShadowSplitMask kShadowSplitCubeFaces = 0x3F;
inline constexpr ShadowSplitMask kShadowSplitCascades = 0x3C0;
inline constexpr ShadowSplitMask kShadowSplitSingle = 0x400;
inline constexpr ShadowSplitMask kShadowSplitWholeOther = 0x800;

// Mask of split `split` of a light of this type (the per-view events).
ShadowSplitMask ShadowSplitMask_ForSplit(int32_t lightType, int32_t split);
// Mask of the whole map (the begin and end events).
ShadowSplitMask ShadowSplitMask_Whole(int32_t lightType);

// What the global render and quality settings say about drawing shadow
// maps. Render thread.
struct ShadowRenderSettings {
    int32_t depthFormatOverride = 0;  // 90 replaces the context's depth format; 0: none
    uint8_t shadowTextureOption = 1;  // the map's depth surface is sampled as a shadow texture
    uint8_t qualityFilterOption = 1;  // the quality tier filters shadow maps
    uint8_t doubleBias = 0;           // depth bias doubled
    uint8_t softShadows = 1;          // soft shadows on
    uint8_t overrideFlag = 0;         // a global override of the soft-shadow normal bias
    uint8_t perDrawOption = 1;        // copied into every draw job
};
ShadowRenderSettings& ShadowRenderSettings_Get();
void ShadowRenderSettings_Reset();

// Render-state flag bits a shadow render changes: 24 two-sided casters,
// 25-27 cleared after each job, 28/30/31 the multi-view modes 1/2/3, 50
// drawing a cube map's casters.
inline constexpr int kRenderStateTwoSidedBit = 24;
inline constexpr uint64_t kRenderStateJobEndBits = 0x7ull << 25;
inline constexpr int kRenderStateCubeCasterBit = 50;
int RenderState_ViewModeBit(int32_t viewMode);

// Constants of shadow drawing: the alternate depth-bias factor, the
// soft-shadow normal-bias factor and the clear colour of colour maps.
inline constexpr float kShadowAlternateBiasFactor = 2.0f;
inline constexpr float kShadowSoftNormalBiasFactor = 1.5f;
inline constexpr float kShadowClearColour[4] = {1.0f, 1.0f, 1.0f, 1.0f};
inline constexpr const char kShadowMapTextureName[] = "Shadow Map";
// Jobs and the device: the device's sizing of a split's draws.
inline constexpr uint32_t kShadowDeviceJobSizing = 0;

// Writes vector slot `slot` of the block (marking it dirty).
void ShadowConstants_WriteSlot(GlobalConstantBlock* block, int slot, const float* value4);

// The texture format of a map's depth surface: a depth format of the table
// (the shadow depth formats 90 and 93 among them) is kept; anything else
// takes the device's default depth format.
int32_t ShadowMap_TextureDepthFormat(int32_t shadowDepthFormat);

// The casters' view of a split: slot 110 the light position (w 1), slot
// 111 the view's depth row (the light's axis), slot 112 {1 for a cube map,
// 0, 0, 0}; bit 50 of the flags set for a cube map. Null view or position:
// the identity view, the origin.
void ShadowCasterConstants_Set(GlobalRenderState* state, GlobalConstantBlock* block, uint8_t isCube,
                               const float* view16, const float* lightPosition3);

// Draws the light's casters split by split into a temporary render texture
// and hands it to the caller (release it with TempRenderTexture_Release).
// Null, with the device as it was, when no texture can be had or its
// surfaces cannot be made. targetFlags are ORed with 6 for binding.
RenderTargetTexture* ShadowMap_Render(ShadowMapContext* context, GlobalRenderState* state,
                                      uint32_t targetFlags);

// The per-split gathering of the receivers' own casters: one producer list
// per caster group, the items they make, their draws and one range list per
// group. Called by ShadowMap_Render.
void ShadowMap_GatherSplitCasters(ShadowMapContext* context);

}  // namespace orrery
