// Drawing a texture (or nothing) over a whole render target through one or
// every pass of a shader, with a single quad. The built-in texture copies,
// image-effect chains and clears end here. Every device state a pass changes
// (state toggle, matrices, stereo mode and eye, eye matrices) reads as before
// once it returns, on failure paths too. Render thread.
//
//   PassDrawContext context;
//   RenderTextureTarget target(destination);
//   FullScreenPass_DrawTexture(&context, source, &target, -1, shader, material, 1);
#pragma once

#include <cstdint>

#include "gfx/device/graphics_device.h"
#include "gfx/passes/stereo_pass_setup.h"

namespace orrery {

class Material;
class Shader;
class TextureBase;
class RenderTargetObject;
class PropertySheet;

// The property id under which passes read their source texture.
inline constexpr int32_t kMainTexturePropertyId = 0x4D41494E;

// Flags of a pass draw.
inline constexpr uint32_t kPassFlagBind = 1u << 0;          // bind the target even when bound
inline constexpr uint32_t kPassFlagMainTexture = 1u << 1;   // the shader reads the main texture
inline constexpr uint32_t kPassFlagKeepViewport = 1u << 2;  // moved to the bind's bit 8
inline constexpr uint32_t kPassFlagTexelSize = 1u << 3;     // the sheet holds one more property

// What a pass knows of its source texture; all zero without one.
struct TextureDrawInfo {
    uint32_t textureId = 0;
    int32_t dimension = 0;
    int32_t mipCount = 0;
    uint8_t srgbActive = 0;
    uint8_t readyForRendering = 0;
    float texelWidth = 0.0f;  // negative: stored upside down
    float texelHeight = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
    // How shaders decode the texture's samples (render textures fill it;
    // zero otherwise): multiplier, exponent, unused, 1 when sampled as sRGB.
    float decode[4] = {0.0f, 0.0f, 0.0f, 0.0f};
};
static_assert(sizeof(TextureDrawInfo) == 48);

TextureDrawInfo TextureDrawInfo_FromTexture(const TextureBase* texture);

struct PassDrawRequest {
    float sourceRect[4] = {0, 0, 1, 1};  // x, y, width, height, normalised
    TextureDrawInfo source;
    int32_t depthSlice = 0;
    int32_t cubeFace = -1;
    int32_t reserved = 0;
    uint8_t flipSource = 0;
};

struct QuadVertex {
    float x, y, z, u, v;
};
static_assert(sizeof(QuadVertex) == 20);

// Writes the quad (0,0), (0,1), (1,1), (1,0) at z 0.1 with the source
// rectangle's texture coordinates (v exchanged when flipped) into the
// dynamic vertex buffer; false when the lock fails.
bool Quad_WriteFullScreen(GraphicsDevice* device, bool flipSource, const float* sourceRect4);

// Whether the source must be sampled upside down into the target.
bool FullScreenPass_SourceNeedsFlip(const TextureBase* source, RenderTargetObject* target);

// The device texture a pass samples the source through: a render
// texture's colour surface, an image texture's own; null for any other.
TextureHandle PassSource_DeviceTexture(const TextureBase* source);

// Binds the destination for a pass when the device asks for a rebind or
// flags bit 0 is set; the depth slice counts only for volume and array
// targets.
void FullScreenPass_BindTarget(RenderTargetObject* target, int32_t depthSlice, uint32_t flags,
                               int32_t cubeFace);

// The passes [first, end) that `passIndex` names (-1: all of the shader's);
// an index outside them is one logged error naming it, the shader and the
// pass count, and false.
bool PassRange_Resolve(const Shader* shader, int32_t passIndex, int32_t* first, int32_t* end);

// Draws pass `passIndex` (-1: every pass) of the shader into the target.
// An index outside the shader's passes is one logged error and no device
// call. True when the passes ran.
bool FullScreenPass_Draw(PassDrawContext* context, const PassDrawRequest& request, const TextureBase* source,
                         int32_t passIndex, const Shader* shader, const Material* material,
                         RenderTargetObject* target, uint32_t flags, int32_t extra = 0);
// The request built from the source (its flip answer, the whole rectangle).
bool FullScreenPass_DrawTexture(PassDrawContext* context, const TextureBase* source,
                                RenderTargetObject* target, int32_t passIndex, const Shader* shader,
                                const Material* material, uint32_t flags, int32_t depthSlice = 0);

// The same for a render texture source.
class RenderTargetTexture;
bool FullScreenPass_DrawRenderTexture(PassDrawContext* context, const RenderTargetTexture* source,
                                      RenderTargetObject* target, int32_t passIndex, const Shader* shader,
                                      const Material* material, uint32_t flags, int32_t depthSlice = 0);

// One texture-coordinate set of the immediate quad.
struct ImmediateTexCoordSet {
    float scaleU = 1.0f, scaleV = 1.0f, offsetU = 0.0f, offsetV = 0.0f;
};
// One texture coordinate per unit for one corner: u = x * scale u + offset
// u, v = y * scale v + offset v (-y when flipped).
void ImmediateQuad_EmitTexCoords(GraphicsDevice* device, float x, float y, bool flip, int32_t unitCount,
                                 const ImmediateTexCoordSet* sets);
// The same frame as FullScreenPass_Draw, drawn through immediate mode with
// several texture-coordinate sets; the material's shader (the default
// shader when it has none) gives the passes.
bool FullScreenPass_DrawImmediate(PassDrawContext* context, const TextureBase* source,
                                  RenderTargetObject* target, int32_t depthSlice, const Material* material,
                                  int32_t passIndex, int32_t unitCount, const ImmediateTexCoordSet* sets,
                                  bool flip, float z);

// Sets the target's viewport to the current camera's pixel rectangle
// (edges floored), or to the whole target without a camera.
void Viewport_DrawTextureIntoCamera(RenderTargetObject* target);

// The pass property sheet: reserved for the material's own properties plus
// 4, plus 1 with kPassFlagTexelSize; with kPassFlagMainTexture it holds the
// main-texture entry and its two companions, bound to the source. Lives in
// the caller's storage.
struct PassSheet {
    alignas(16) unsigned char storage[256];
    PropertySheet* sheet = nullptr;
};
void PassSheet_Begin(PassSheet* pass, int32_t ownProperties, uint32_t flags, const TextureDrawInfo& source);
void PassSheet_End(PassSheet* pass);
uint32_t PassSheet_Count(const PassSheet& pass);

// World, view and projection matrices (and with `eyes` the eye matrices)
// saved for a pass and put back after.
struct DeviceMatrixSave {
    float world[16], view[16], projection[16];
    float eyes[2][2][16];  // eye 0 and 1: projection, view
};
void DeviceMatrixSave_Take(GraphicsDevice* device, DeviceMatrixSave* save);
void DeviceMatrixSave_Restore(GraphicsDevice* device, const DeviceMatrixSave& save, bool eyes);

}  // namespace orrery
