#include "render/textures/cube_texture.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>

#include "core/memory_label.h"

#include "gfx/device/graphics_device.h"
#include "gfx/render_settings_asset.h"
#include "serialize/base_component_transfer.h"
#include "serialize/transfer.h"
#include "image/texture_format_table.h"
#include "image/write_pixel_from_color.h"
#include "services/log_report.h"

namespace orrery {

CubeTexture::CubeTexture(uint16_t label) : TextureBase(label) {
    LabeledArray_Init(sources, kCubeSourceListLabel);
    LabeledArray_Resize(sources, kCubeFaceCount);
    std::memset(sources.data, 0, kCubeFaceCount * sizeof(int32_t));
}

CubeTexture::~CubeTexture() { LabeledArray_FreeAndReset(sources); }

CubeTexture* CubeTexture_Construct(void* memory, uint16_t label) {
    std::memset(memory, 0, kCubeTextureSize);
    return new (memory) CubeTexture(label);
}

CubeTexture* CubeTexture_Create(uint16_t label) {
    return CubeTexture_Construct(MemoryLabel_Allocate(kCubeTextureSize, 8, label, __FILE__, __LINE__), label);
}

void CubeTexture_Destroy(CubeTexture* texture) {
    const uint16_t label = Object_Label(texture);
    texture->~CubeTexture();
    MemoryLabel_Release(texture, label, __FILE__, __LINE__);
}

void CubeTexture_WriteFacePixels(const ImageDesc& face, const ColorRGBAf* colors, int32_t width,
                                 int32_t height, int32_t colorSpace) {
    if (ImageDesc_IsEmpty(face) || colors == nullptr) return;
    const uint32_t pixelBytes = TextureFormat_PixelBytes(face.format);
    for (int32_t y = 0; y < height; ++y) {
        uint8_t* row = face.pixels + static_cast<int64_t>(std::clamp(y, 0, face.height - 1)) * face.rowPitch;
        for (int32_t x = 0; x < width; ++x) {
            ColorRGBAf c = colors[static_cast<int64_t>(y) * width + x];
            if (colorSpace == 1) {
                c.r = Srgb_FromLinear(c.r);
                c.g = Srgb_FromLinear(c.g);
                c.b = Srgb_FromLinear(c.b);
            }
            WritePixelFromColor(row + static_cast<uint64_t>(std::clamp(x, 0, face.width - 1)) * pixelBytes, c,
                                face.format);
        }
    }
}

namespace {

template <class T>
void CubeTexture_Transfer(CubeTexture& c, T& t) {
    t.template With<ObjectRefVectorCodec>("sourceTextures", c.sources);
    t.Align();
}

}  // namespace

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

void CubeTexture_RemapIds(CubeTexture* texture, RemapContext* context) {
    for (uint64_t i = 0; i < texture->sources.count; ++i)
        RemapContext_RemapObjectRef(&texture->sources.data[i], context);
}

namespace {

bool PowerOfTwo(int32_t v) { return v > 0 && (v & (v - 1)) == 0; }

// Formats past the table have no name: they are named by their code.
void ReportFormat(const char* what, const CubeTextureCreateDesc& d) {
    char message[160];
    if (d.format >= kTextureFormatCount) {
        std::snprintf(message, sizeof message, "%s: format %u", what, d.format);
    } else {
        const uint32_t named = d.linear ? TextureFormatTable_Entry(d.format).relatedFormatB : d.format;
        std::snprintf(message, sizeof message, "%s: %s", what, TextureFormatName(named));
    }
    LogReport_Simple(message, __FILE__, __LINE__);
}

}  // namespace

bool CubeTexture_ValidateCreate(const CubeTextureCreateDesc& d) {
    const DeviceCapabilities caps = GetGraphicsDeviceCapabilities();
    if ((!PowerOfTwo(d.width) || !PowerOfTwo(d.height)) && d.mipCount >= 2 &&
        caps.npotLevel != kNpotSupportFull) {
        LogReport_Simple("A cube texture with mip levels needs power-of-two faces on this device", __FILE__,
                         __LINE__);
        return false;
    }
    if (d.width != d.height) {
        LogReport_Simple("The faces of a cube texture must be square", __FILE__, __LINE__);
        return false;
    }
    if ((d.format >= 142 && d.format <= 144) || d.format >= kTextureFormatCount) {
        ReportFormat("This format cannot be used for cube textures", d);
        return false;
    }
    if (d.format == 141 && caps.deviceKind == kDeviceKindMultiView) {
        ReportFormat("This format cannot be used for cube textures on this device", d);
        return false;
    }
    return true;
}

}  // namespace orrery
