/*
 * Draws a texture into a render target through a material, which the caller supplies or the source
 * and target select. Blit_WithMaterial and Blit_Execute pack their arguments with RequestFor and
 * end in FullScreenPass_Draw, while Blit_MultiOffset goes through the immediate-mode draw.
 * Blit_CopyStep asks the source for its sRGB flag, dimension and format, lets
 * PreparedVariant_Select turn them into a material and draw flags, and hands both to Blit_Execute.
 * Blit_IntoRenderTexture wraps a texture as a target for that same path.
 */
#include "gfx/passes/blit_routines.h"

#include <algorithm>
#include <vector>

#include "gfx/material.h"
#include "gfx/passes/blit_variants.h"
#include "gfx/passes/full_screen_pass.h"
#include "gfx/render_target_texture.h"
#include "gfx/targets/render_target_setup.h"
#include "gfx/targets/render_texture_target.h"
#include "gfx/texture_base.h"
#include "objects/identity/instance_id_map.h"

namespace orrery {

namespace {

// Null for a null texture as well as for one of another class, since dynamic_cast passes null
// through.
const RenderTargetTexture* AsRenderTexture(const TextureBase* texture) {
    return dynamic_cast<const RenderTargetTexture*>(texture);
}

// The rectangle holds the offset first and the scale second, so scale {1, 1} with offset {0, 0}
// becomes {0, 0, 1, 1}, the whole source. Both pointers are read without a check and must name two
// floats.
PassDrawRequest RequestFor(const TextureBase* source, RenderTargetObject* target, int32_t slice, int32_t cubeFace,
                           const float* scale, const float* offset) {
    PassDrawRequest request;
    request.sourceRect[0] = offset[0];
    request.sourceRect[1] = offset[1];
    request.sourceRect[2] = scale[0];
    request.sourceRect[3] = scale[1];
    request.source = TextureDrawInfo_FromTexture(source);
    request.flipSource = FullScreenPass_SourceNeedsFlip(source, target) ? 1 : 0;
    request.depthSlice = slice;
    request.cubeFace = cubeFace;
    return request;
}

}  // namespace

// The texture must not be null here or in the format, slice and dimension queries below: a failed
// cast falls through to a read of the texture itself. Blit_CopyStep tests its source before it
// asks.
bool Texture_GetCopyVariantFlag(const TextureBase* texture) {
    if (const RenderTargetTexture* rt = AsRenderTexture(texture)) return (rt->desc.flags & kRtFlagSrgb) != 0;
    return texture->srgbActive != 0;
}
bool Texture_IsRenderTargetTexture(const TextureBase* texture) { return AsRenderTexture(texture) != nullptr; }
uint32_t Texture_GetFormat(const TextureBase* texture) {
    if (const RenderTargetTexture* rt = AsRenderTexture(texture)) return static_cast<uint32_t>(rt->desc.colorFormat);
    return texture->StoredFormat();
}
int32_t Texture_GetSliceCount(const TextureBase* texture) {
    if (const RenderTargetTexture* rt = AsRenderTexture(texture)) return rt->GetSliceCount();
    return texture->ElementCount();
}
int32_t TextureDimension_Get(const TextureBase* texture) {
    if (const RenderTargetTexture* rt = AsRenderTexture(texture)) return rt->desc.dimension;
    return texture->TextureDimension();
}

int32_t RenderTarget_GetSliceCount(RenderTargetObject* target) {
    return target != nullptr ? target->GetSliceCount() : 0;
}

// Two tests are needed because a target can be the texture's own part or a separate wrapper around
// the same texture. Blit_IntoRenderTexture makes such a wrapper, which the pointer comparison
// alone would not recognise.
bool RenderTarget_IsPartOf(const RenderTargetObject* target, const TextureBase* source) {
    const RenderTargetTexture* rt = AsRenderTexture(source);
    if (rt == nullptr || target == nullptr) return false;
    if (rt->targetPart == target) return true;
    // A part made apart from the texture's own names the same surfaces.
    const auto* part = dynamic_cast<const RenderTextureTarget*>(target);
    return part != nullptr && part->Texture() == rt;
}

void RenderTarget_ActivateWithViewport(RenderTargetObject* target) {
    FullScreenPass_BindTarget(target, 0, kPassFlagBind, -1);
    Viewport_DrawTextureIntoCamera(target);
}

void Blit_WithMaterial(PassDrawContext* context, TextureBase* source, RenderTargetObject* target, int32_t slice,
                       Material* material, int32_t pass, uint32_t flags, int32_t cubeFace, const float* scale,
                       const float* offset) {
    if (material == nullptr) return;
    // The draw borrows the material's main texture slot. The old texture is kept as an id and put
    // back by id after the draw, so the material must not be left between the two steps.
    const int32_t saved = Material_GetTextureId(material, kMainTexturePropertyId);
    Material_SetTexture(material, kMainTexturePropertyId, source);
    const Shader* shader = Material_Shader(material);
    const PassDrawRequest request = RequestFor(source, target, slice, cubeFace, scale, offset);
    FullScreenPass_Draw(context, request, source, pass, shader, material, target, flags | kPassFlagMainTexture);
    Material_SetTextureProperty(material, kMainTexturePropertyId, static_cast<uint32_t>(saved), 0);
}

// Offsets come in pairs of texels and are divided by the source size: 2 texels across a 256 wide
// source become 0.0078125.
void Blit_MultiOffset(PassDrawContext* context, TextureBase* source, RenderTargetObject* target, int32_t slice,
                      Material* material, int32_t count, const float* offsets) {
    if (material == nullptr) return;
    // A size of at least 1 keeps the division valid. Without a source the offsets pass through
    // undivided.
    const int32_t width = source != nullptr ? std::max(source->DataWidth(), 1) : 1;
    const int32_t height = source != nullptr ? std::max(source->DataHeight(), 1) : 1;
    // A negative count becomes an empty list, and the offsets are then not read.
    std::vector<ImmediateTexCoordSet> sets(static_cast<size_t>(std::max(count, 0)));
    for (size_t i = 0; i < sets.size(); ++i) {
        sets[i].offsetU = offsets[2 * i] / float(width);
        sets[i].offsetV = offsets[2 * i + 1] / float(height);
    }
    const bool flip = source != nullptr && FullScreenPass_SourceNeedsFlip(source, target);
    FullScreenPass_DrawImmediate(context, source, target, slice, material, -1, static_cast<int32_t>(sets.size()),
                                 sets.data(), flip, 0.0f);
}

// Leaves the material's texture properties alone, unlike Blit_WithMaterial, which is why the
// material can be const.
void Blit_Execute(PassDrawContext* context, const TextureBase* source, RenderTargetObject* target, int32_t slice,
                  const Material* material, const void* passData, const Shader* shader, int32_t pass,
                  uint32_t flags, int32_t cubeFace, const float* scale, const float* offset) {
    (void)passData;
    const PassDrawRequest request = RequestFor(source, target, slice, cubeFace, scale, offset);
    FullScreenPass_Draw(context, request, source, pass, shader, material, target, flags);
}

void Blit_CopyStep(PassDrawContext* context, TextureBase* source, RenderTargetObject* target, int32_t sourceSlice,
                   int32_t destinationSlice, int32_t pass, const float* scale, const float* offset) {
    // Bit 0 is set from the start, and the selection below may add the main-texture flag to it.
    uint32_t flags = 1;
    if (source == nullptr) {
        if (target != nullptr) RenderTarget_ActivateWithViewport(target);
        return;
    }
    if (Texture_IsRenderTargetTexture(source) && RenderTarget_IsPartOf(target, source)) return;
    const uint32_t format = Texture_GetFormat(source);
    const int32_t dimension = TextureDimension_Get(source);
    const bool variantFlag = Texture_GetCopyVariantFlag(source);
    // The source slice goes into the selection, where it can become a material parameter. The
    // destination slice goes only into the draw request.
    Material* material = PreparedVariant_Select(variantFlag, dimension, format, sourceSlice, target,
                                                RenderTarget_GetSliceCount(target), &flags);
    if (material == nullptr) return;
    // The shader is looked up by the id in the material. An id that resolves to nothing, or to an
    // object that is not a shader, gives the fallback shader.
    const Shader* shader = dynamic_cast<const Shader*>(ResolveInstanceId(&material->shaderId));
    if (shader == nullptr) shader = ShaderResource_GetFallback();
    Blit_Execute(context, source, target, destinationSlice, material, nullptr, shader, pass, flags, -1, scale,
                 offset);
}

void Blit_IntoRenderTexture(RenderTargetTexture* target, int32_t pass, TextureBase* source, const float* scale,
                            const float* offset) {
    if (target == nullptr) return;
    // One context serves all calls of this function and keeps its contents between them, so calls
    // must not overlap.
    static PassDrawContext context;
    // The wrapper lives on the stack and is gone when the copy returns.
    RenderTextureTarget holder(target);
    Blit_CopyStep(&context, source, &holder, 0, 0, pass, scale, offset);
}

}  // namespace orrery
