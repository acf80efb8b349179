#include "gfx/targets/render_target_transfer.h"

#include "gfx/textures/texture_transfer.h"
#include "image/texture_format_table.h"
#include "serialize/base_component_transfer.h"
#include "serialize/transfer.h"
#include "services/global_settings.h"

namespace orrery {

namespace {

constexpr const char* kRenderTextureTypeName = "RenderTexture";

// The descriptor flag bits stored as bytes, in stored order; the seventh is
// stored inverted (format fallback allowed).
constexpr uint32_t kStoredFlagBits[8] = {
    kRtFlagMipmapped,        kRtFlagAutoMips,         kRtFlagSrgb,       kRtFlagBit10, kRtFlagBit17,
    kRtFlagBindMultisampled, kRtFlagNoFormatFallback, kRtFlagRandomWrite};
constexpr const char* kStoredFlagNames[8] = {"m_MipMap",
                                             "m_GenerateMips",
                                             "m_SRGB",
                                             "m_UseDynamicScale",
                                             "m_ForceIntoRT",
                                             "m_BindMS",
                                             "m_EnableCompatibleFormat",
                                             "m_EnableRandomWrite"};
constexpr int kInvertedFlag = 6;

template <class T>
void RenderTarget_Transfer(RenderTargetTexture& rt, T& t) {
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
        const bool set = (d.flags & kStoredFlagBits[i]) != 0;
        bytes[i] = (i == kInvertedFlag ? !set : set) ? 1 : 0;
        t.Bool(kStoredFlagNames[i], bytes[i]);
    }
    if constexpr (T::kReads) {
        for (int i = 0; i < 8; ++i) {
            const bool set = i == kInvertedFlag ? bytes[i] == 0 : bytes[i] != 0;
            d.flags = set ? d.flags | kStoredFlagBits[i] : d.flags & ~kStoredFlagBits[i];
        }
        d.colorFormat = RenderTargetTexture_LoadedColorFormat(colorFormat, bytes[2] != 0);
        d.depthFormat = depthFormat;
    }
    t.Align();
    t.Struct("m_TextureSettings", kSamplerSettingsTypeName, rt.sampler, [&] {
        t.Field("m_FilterMode", rt.sampler.filterMode);
        t.Field("m_Aniso", rt.sampler.samplerLevel);
        t.Field("m_MipBias", rt.sampler.mipBias);
        t.Field("m_WrapU", rt.sampler.wrap[0]);
        t.Field("m_WrapV", rt.sampler.wrap[1]);
        t.Field("m_WrapW", rt.sampler.wrap[2]);
    });
    t.Field("m_Dimension", d.dimension);
    t.Field("m_VolumeDepth", d.volumeDepth);
    t.Field("m_ShadowSamplingMode", d.depthSamplingMode);
}

}  // namespace

int32_t RenderTargetTexture_LoadedColorFormat(int32_t stored, bool srgb) {
    if (stored >= 142 && stored <= 144) return stored;
    const TextureFormatDescriptor& entry = TextureFormatTable_Entry(uint32_t(stored));
    const bool useSrgb = GlobalSettings_Get() != nullptr && GlobalColorSpace() == kColorSpaceLinear && srgb;
    return int32_t(useSrgb ? entry.relatedFormatA : entry.relatedFormatB);
}

void RenderTargetTexture_SchemaTransfer(RenderTargetTexture* texture, SchemaTreeWriter* writer) {
    SchemaTree_ClassRoot(writer, kRenderTextureTypeName, texture, [&] {
        SchemaTransfer t{writer};
        RenderTarget_Transfer(*texture, t);
    });
}
void RenderTargetTexture_BinaryWrite(RenderTargetTexture* texture, BinaryStreamWriter* writer) {
    BinaryWriteTransfer t{writer};
    RenderTarget_Transfer(*texture, t);
}
void RenderTargetTexture_BinaryRead(RenderTargetTexture* texture, BinaryStreamReader* reader) {
    BinaryReadTransfer t{reader};
    RenderTarget_Transfer(*texture, t);
}
void RenderTargetTexture_CheckedRead(RenderTargetTexture* texture, CheckedFieldReader* reader) {
    CheckedFieldReader_ClassRoot(reader, kRenderTextureTypeName, texture, [&] {
        CheckedReadTransfer t{reader};
        RenderTarget_Transfer(*texture, t);
    });
}

}  // namespace orrery
