/*
 * Carries a render texture's fields through schema building, binary writing, binary reading and
 * checked reading. Each entry point wraps its stream in the matching transfer object and runs the
 * same RenderTargetTexture_Transfer, so the field order cannot differ between them. The schema and
 * checked paths also open a class root under the shared type name.
 */
#include "gfx/targets/render_target_transfer.h"

#include "gfx/textures/texture_transfer.h"
#include "image/texture_format_table.h"
#include "serialize/transfer/base_component_transfer.h"
#include "serialize/transfer/transfer.h"
#include "core/graphics_settings.h"

namespace orrery {

namespace {

constexpr const char* kRenderTextureTypeName = "RenderTexture";

}  // namespace

// Formats 142 to 144 pass unchanged. Others become relatedFormatA only with settings present,
// linear colour space and srgb set, else relatedFormatB; the null test comes first, before the
// colour space is asked.
int32_t RenderTargetTexture_LoadedColorFormat(int32_t stored, bool srgb) {
    if (stored >= 142 && stored <= 144) return stored;
    const TextureFormatDescriptor& entry = TextureFormatTable_Entry(uint32_t(stored));
    const bool useSrgb = GlobalSettings_Get() != nullptr && GlobalColorSpace() == kColorSpaceLinear && srgb;
    return int32_t(useSrgb ? entry.relatedFormatA : entry.relatedFormatB);
}

void RenderTargetTexture_SchemaTransfer(RenderTargetTexture* texture, SchemaTreeWriter* writer) {
    SchemaTree_ClassRoot(writer, kRenderTextureTypeName, texture, [&] {
        SchemaTransfer t{writer};
        RenderTargetTexture_Transfer(*texture, t);
    });
}
void RenderTargetTexture_BinaryWrite(RenderTargetTexture* texture, BinaryStreamWriter* writer) {
    BinaryWriteTransfer t{writer};
    RenderTargetTexture_Transfer(*texture, t);
}
void RenderTargetTexture_BinaryRead(RenderTargetTexture* texture, BinaryStreamReader* reader) {
    BinaryReadTransfer t{reader};
    RenderTargetTexture_Transfer(*texture, t);
}
void RenderTargetTexture_CheckedRead(RenderTargetTexture* texture, CheckedFieldReader* reader) {
    CheckedFieldReader_ClassRoot(reader, kRenderTextureTypeName, texture, [&] {
        CheckedReadTransfer t{reader};
        RenderTargetTexture_Transfer(*texture, t);
    });
}

}  // namespace orrery
