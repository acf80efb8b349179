// Texture copies with the built-in copy materials. A fixed set of variants,
// each a material of a built-in shader found by name on first use, covers
// plain copies, array slices, sRGB sources and display outputs with their
// output parameters; the selection rule picks one from the source, the
// target and the target's colour surface. Render thread.
//
//   PassDrawContext context;
//   TextureBlit_Draw(&context, source, &target, -1);
#pragma once

#include <cstdint>

#include "gfx/device/device_surface_record.h"
#include "gfx/passes/stereo_pass_setup.h"

namespace orrery {

class Material;
class RenderTargetObject;
class RenderTargetTexture;
class TextureBase;

inline constexpr int32_t kPreparedVariantCount = 15;
// Names of the variants' shaders, by variant index.
extern const char* const kPreparedVariantShaderNames[kPreparedVariantCount];
// Float parameters of the variants.
inline constexpr int32_t kVariantSliceParamId = 0x534C4943;
inline constexpr int32_t kVariantOutputParamA[4] = {0x4F504130, 0x4F504131, 0x4F504132, 0x4F504133};
inline constexpr int32_t kVariantOutputParamB[4] = {0x4F504230, 0x4F504231, 0x4F504232, 0x4F504233};
// The output value of group A and B when the surface offers none.
inline constexpr float kVariantOutputDefault = 80.0f;

// Display-output settings a colour surface may carry.
struct OutputSurfaceDescriptor {
    uint8_t enabled = 0;
};
struct OutputSurfaceParams {
    const OutputSurfaceDescriptor* descriptor = nullptr;
    uint8_t enabled = 0;
    int32_t firstInt = 0;
    float value = 0.0f;
    int32_t secondInt = 0;
};
// Gives the surface output parameters (null removes them). A surface offers
// them only while it is a display surface or has flag bit 9 set.
void OutputSurfaceParams_Attach(const DeviceSurfaceRecord* surface, const OutputSurfaceParams* params);
const OutputSurfaceParams* OutputSurfaceParams_Find(const DeviceSurfaceRecord* surface);

// The variant's material, created on first use; null with an error when
// its shader is not found (the next call tries again) or the index is not
// a variant.
Material* PreparedVariant_Get(int32_t index);
// Forgets every created variant (the materials stay with the object model).
void PreparedVariantTable_Reset();
// The copy material for the source and target; `drawFlags` gets bit 1 when
// the material reads the main texture. Null when none fits.
Material* PreparedVariant_Select(bool sourceFlag, int32_t sourceDimension, uint32_t sourceFormat,
                                 int32_t sliceIndex, RenderTargetObject* target, int32_t targetSliceCount,
                                 uint32_t* drawFlags, int32_t* variantIndex = nullptr);
// Copies the source into the target (null: the current camera target) with
// the selected variant; without a source only the target's viewport is set.
void TextureBlit_Draw(PassDrawContext* context, RenderTargetTexture* source, RenderTargetObject* target,
                      int32_t slice);
// Copies a source rectangle into a destination rectangle with variant i;
// `value` is the first parameter of the variants that take one.
void PreparedVariant_DrawRect(int32_t index, PassDrawContext* context, const TextureBase* source,
                              RenderTargetObject* target, const float* sourceRect4, const float* destRect4,
                              const float* color4, float value);
// The immediate-mode rectangle draw: corners (x, y, width, height) of the
// source against those of the destination, every pass of the material.
void TextureRect_DrawImmediate(PassDrawContext* context, const TextureBase* source, const float* sourceRect4,
                               const float* destRect4, RenderTargetObject* target, int32_t depthSlice,
                               const Material* material, const float* color4);
// Copies with the caller's material through pass `passIndex`.
bool MaterialLike_PreparePass(PassDrawContext* context, RenderTargetTexture* source,
                              RenderTargetObject* target, int32_t passIndex, Material* material,
                              uint32_t flags);
// Makes the slot hold a material of the shader `shaderId` names when that
// shader has at least `requiredPasses` passes; null when it does not resolve
// or has too few (an error).
Material* ResourceById_AcquireChecked(const int32_t* shaderId, Material** slot, int32_t requiredPasses);

}  // namespace orrery
