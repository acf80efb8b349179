// The stored form of render textures: the descriptor's sizes and formats,
// eight flag bytes, the sampler block, dimension, volume depth and depth
// sampling mode. Reading picks the colour format's sRGB or linear variant
// for the project's colour space; fields not stored keep their defaults.
#pragma once

#include "gfx/render_target_texture.h"
#include "serialize/streams/binary_stream_reader.h"
#include "serialize/streams/binary_stream_writer.h"
#include "serialize/streams/checked_field_reader.h"
#include "serialize/transfer/schema_tree_writer.h"
#include "gfx/textures/texture_transfer.h"
#include "serialize/transfer/transfer.h"
#include "core/graphics_settings.h"

namespace orrery {

void RenderTargetTexture_SchemaTransfer(RenderTargetTexture* texture, SchemaTreeWriter* writer);
void RenderTargetTexture_BinaryWrite(RenderTargetTexture* texture, BinaryStreamWriter* writer);
void RenderTargetTexture_BinaryRead(RenderTargetTexture* texture, BinaryStreamReader* reader);
void RenderTargetTexture_CheckedRead(RenderTargetTexture* texture, CheckedFieldReader* reader);

// The colour format a loaded texture uses: 142 to 144 as stored, else the
// stored code's sRGB variant (linear colour space and the sRGB byte set) or
// its linear variant.
int32_t RenderTargetTexture_LoadedColorFormat(int32_t stored, bool srgb);

// The descriptor flag bits stored as bytes, in stored order; the seventh is
// stored inverted (format fallback allowed).
inline constexpr uint32_t kRenderTextureFlagBits[8] = {
    kRtFlagMipmapped,        kRtFlagAutoMips,         kRtFlagSrgb,       kRtFlagBit10, kRtFlagBit17,
    kRtFlagBindMultisampled, kRtFlagNoFormatFallback, kRtFlagRandomWrite};
inline constexpr const char* kRenderTextureFlagNames[8] = {"m_MipMap",
                                                           "m_GenerateMips",
                                                           "m_SRGB",
                                                           "m_UseDynamicScale",
                                                           "m_ForceIntoRT",
                                                           "m_BindMS",
                                                           "m_EnableCompatibleFormat",
                                                           "m_EnableRandomWrite"};
inline constexpr int kRenderTextureInvertedFlag = 6;

// The one field list, for derived render textures that append their own.
template <class T>
void RenderTargetTexture_Transfer(RenderTargetTexture& rt, T& t) {
    RenderTargetTextureDesc& d = rt.desc;
    t.Field("m_Width", d.width);
    t.Field("m_Height", d.height);
    t.Field("m_AntiAliasing", d.sampleCount);
    t.Field("m_MipCount", d.mipCount);
    int32_t depthFormat = d.depthFormat, colorFormat = d.colorFormat;
    t.Field("m_DepthStencilFormat", depthFormat);
    t.Field("m_ColorFormat", colorFormat);
    uint8_t bytes[8];
    for (int i = 0; i < 8; ++i) {
        const bool set = (d.flags & kRenderTextureFlagBits[i]) != 0;
        bytes[i] = (i == kRenderTextureInvertedFlag ? !set : set) ? 1 : 0;
        t.Bool(kRenderTextureFlagNames[i], bytes[i]);
    }
    if constexpr (T::kReads) {
        for (int i = 0; i < 8; ++i) {
            const bool set = i == kRenderTextureInvertedFlag ? bytes[i] == 0 : bytes[i] != 0;
            d.flags = set ? d.flags | kRenderTextureFlagBits[i] : d.flags & ~kRenderTextureFlagBits[i];
        }
        d.colorFormat = RenderTargetTexture_LoadedColorFormat(colorFormat, bytes[2] != 0);
        d.depthFormat = depthFormat;
    }
    t.Align();
    SamplerSettings6_Field(t, rt.sampler);
    t.Field("m_Dimension", d.dimension);
    t.Field("m_VolumeDepth", d.volumeDepth);
    t.Field("m_ShadowSamplingMode", d.depthSamplingMode);
}

}  // namespace orrery
