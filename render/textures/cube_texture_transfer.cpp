/*
 * Passes a cube texture's settings and its six face references through a transfer object, which
 * decides whether they are described, read or written. One template holds the field order, and the
 * four functions at the end each wrap their reader or writer in a matching transfer and run that
 * template, so a change there alters reading and writing together.
 */
#include <cstring>
#include <string>

#include "gfx/render_settings_asset.h"
#include "gfx/textures/texture_transfer.h"
#include "render/textures/cube_texture.h"
#include "serialize/json/json_transfer.h"
#include "serialize/transfer/base_component_transfer.h"
#include "serialize/transfer/transfer.h"
#include "services/logging/log_report.h"

namespace orrery {

namespace {

// The texture's own fields, in stored order; the pixels are not stored.
template <class T>
void TextureFields_Transfer(CubeTexture& c, T& t) {
    t.Field("m_Width", c.width);
    t.Field("m_Height", c.height);
    t.Field("m_TextureFormat", c.format);
    t.Field("m_MipCount", c.mipCount);
    t.Bool("m_IsReadable", c.keepReadable);
    // Readers and writers both run this step, so removing it would shift the position of
    // everything stored after the bool.
    t.Align();
    SamplerSettings6_Field(t, c.sampler);
    t.Field("m_ColorSpace", c.colorSpace);
}

}  // namespace

template <class T>
void CubeTexture_Transfer(CubeTexture& c, T& t) {
    TextureFields_Transfer(c, t);
    t.template With<ObjectRefVectorCodec>("sourceTextures", c.sources);
    t.Align();
    if constexpr (T::kReads) {
        // A cube has six faces: any other stored count is no cube texture.
        if (c.sources.count != kCubeFaceCount) {
            // A read that has already failed gets no second report, but the repair below still
            // runs.
            if (!t.Failed())
                LogReport_Simple(
                    ("Cube texture: " + std::to_string(c.sources.count) + " stored face references, not six")
                        .c_str(),
                    __FILE__, __LINE__);
            BinaryStreamReader_Fail(&t.reader->cache);
            // Even a failed read leaves six entries, so code that walks the faces stays in range.
            // With 4 stored references, those 4 are dropped too and all six become 0.
            LabeledArray_Resize(c.sources, kCubeFaceCount);
            std::memset(c.sources.data, 0, kCubeFaceCount * sizeof(int32_t));
        }
    }
}


ORRERY_INSTANTIATE_TRANSFER(CubeTexture, CubeTexture_Transfer);

void CubeTexture_TransferSchema(CubeTexture* texture, SchemaTreeWriter* writer) {
    SchemaTree_ClassRoot(writer, kCubeTextureTypeName, texture, [&] {
        SchemaTransfer t{writer};
        CubeTexture_Transfer(*texture, t);
    });
}
void CubeTexture_TransferChecked(CubeTexture* texture, CheckedFieldReader* reader) {
    CheckedFieldReader_ClassRoot(reader, kCubeTextureTypeName, texture, [&] {
        CheckedReadTransfer t{reader};
        CubeTexture_Transfer(*texture, t);
    });
}
void CubeTexture_TransferRead(CubeTexture* texture, BinaryStreamReader* reader) {
    BinaryReadTransfer t{reader};
    CubeTexture_Transfer(*texture, t);
}
void CubeTexture_TransferWrite(CubeTexture* texture, BinaryStreamWriter* writer) {
    BinaryWriteTransfer t{writer};
    CubeTexture_Transfer(*texture, t);
}


}  // namespace orrery
