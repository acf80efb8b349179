// The blit routines scripts reach: a texture drawn into a render target
// through a material's pass, through a material with one texture-coordinate
// set per texel offset, or through a built-in copy material with a scale and
// offset of the texture coordinates; and the activation of a target with the
// current camera's viewport. A null target is the current target. Render
// thread.
//
//   const float scale[2] = {1, 1}, offset[2] = {0, 0};
//   Blit_Execute(&context, source, target, slice, material, nullptr, shader, -1, flags, -1, scale, offset);
//
// The engine-wide shader state these draws read is the render layer's: the
// routines take the pass draw context the device-side passes read instead.
#pragma once

#include <cstdint>

#include "gfx/passes/stereo_pass_setup.h"

namespace orrery {

class Material;
class RenderTargetObject;
class RenderTargetTexture;
class Shader;
class TextureBase;

// The default texture-coordinate scale and offset of blits (the offset is
// the zero vector; the 2D physics keep their own in their vector type).
inline constexpr float kBlitDefaultScale[2] = {1.0f, 1.0f};
inline constexpr float kBlitDefaultOffset[2] = {0.0f, 0.0f};

// What a blit asks of its source texture.
bool Texture_GetCopyVariantFlag(const TextureBase* texture);  // reads convert from sRGB
bool Texture_IsRenderTargetTexture(const TextureBase* texture);
uint32_t Texture_GetFormat(const TextureBase* texture);
int32_t Texture_GetSliceCount(const TextureBase* texture);
int32_t TextureDimension_Get(const TextureBase* texture);  // 5: an array, blitted whole
// Slices the target holds (0 for null).
int32_t RenderTarget_GetSliceCount(RenderTargetObject* target);
// Whether the target is the source's own render-target part.
bool RenderTarget_IsPartOf(const RenderTargetObject* target, const TextureBase* source);

// Binds the target and sets its viewport to the current camera's pixel
// rectangle, or the whole target without a camera.
void RenderTarget_ActivateWithViewport(RenderTargetObject* target);
// Draws the source through the material's pass (-1: every pass) with the
// material's main texture set to the source for the draw; flags bit 0 binds
// the target even when it is bound. `cubeFace` is -1 for none.
void Blit_WithMaterial(PassDrawContext* context, TextureBase* source, RenderTargetObject* target, int32_t slice,
                       Material* material, int32_t pass, uint32_t flags, int32_t cubeFace, const float* scale,
                       const float* offset);
// One quad through every pass of the material, one texture-coordinate set
// per offset (in texels of the source, scaled by its texel size).
void Blit_MultiOffset(PassDrawContext* context, TextureBase* source, RenderTargetObject* target, int32_t slice,
                      Material* material, int32_t count, const float* offsets);
// The core blit draw with a chosen material, its pass data (unused by these
// passes) and shader.
void Blit_Execute(PassDrawContext* context, const TextureBase* source, RenderTargetObject* target, int32_t slice,
                  const Material* material, const void* passData, const Shader* shader, int32_t pass,
                  uint32_t flags, int32_t cubeFace, const float* scale, const float* offset);

// One copy with the built-in copy material the source and target select
// (PreparedVariant_Select): a null source only activates the target, a
// texture is never copied onto its own render-target part. `pass` is the
// material's pass, -1 for every pass.
void Blit_CopyStep(PassDrawContext* context, TextureBase* source, RenderTargetObject* target, int32_t sourceSlice,
                   int32_t destinationSlice, int32_t pass, const float* scale, const float* offset);
// The render passes' blit a render texture asks for: the source copied into
// the whole texture through the copy material's pass.
void Blit_IntoRenderTexture(RenderTargetTexture* target, int32_t pass, TextureBase* source, const float* scale,
                            const float* offset);

}  // namespace orrery
