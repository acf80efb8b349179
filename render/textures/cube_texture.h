// The texture with six square faces: the instance ids of its six source
// textures (face 0 first), and the checks of its creation parameters made
// before the texture is made: mip chains of non-power-of-two faces need full
// device support, faces are square, and a few formats cannot be cube faces
// (one only on multi-view devices). Each refusal is reported with the reason.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/labeled_array.h"
#include "core/numeric_conversions.h"
#include "gfx/texture_base.h"
#include "image/image_desc.h"
#include "serialize/binary_stream_reader.h"
#include "serialize/binary_stream_writer.h"
#include "serialize/checked_field_reader.h"
#include "serialize/object_reference_transfer.h"
#include "serialize/schema_tree_writer.h"

namespace orrery {

inline constexpr uint16_t kCubeSourceListLabel = 77;
inline constexpr uint32_t kCubeFaceCount = 6;
inline constexpr size_t kCubeTextureSize = 416;
inline constexpr const char* kCubeTextureTypeName = "CubeTexture";

class CubeTexture final : public TextureBase {
public:
    explicit CubeTexture(uint16_t label);
    ~CubeTexture() override;

    int32_t TextureDimension() const override { return 4; }

    // Instance ids of the face source textures, six entries, all 0 at first.
    LabeledArray<int32_t> sources;
};
static_assert(sizeof(CubeTexture) <= kCubeTextureSize);

CubeTexture* CubeTexture_Construct(void* memory, uint16_t label);
// 416 bytes, alignment 8, under the label.
CubeTexture* CubeTexture_Create(uint16_t label);
void CubeTexture_Destroy(CubeTexture* texture);

// Writes a `width` x `height` block of colours (rows in order) into one face
// image, each position clamped into the image. With colour space 1 red, green
// and blue are converted from linear to sRGB first; alpha is kept.
void CubeTexture_WriteFacePixels(const ImageDesc& face, const ColorRGBAf* colors, int32_t width,
                                 int32_t height, int32_t colorSpace);

// The stored form: the source list as an array of object references (a
// count, then each reference), padded to 4 bytes.
void CubeTexture_TransferSchema(CubeTexture* texture, SchemaTreeWriter* writer);
void CubeTexture_TransferChecked(CubeTexture* texture, CheckedFieldReader* reader);
void CubeTexture_TransferRead(CubeTexture* texture, BinaryStreamReader* reader);
void CubeTexture_TransferWrite(CubeTexture* texture, BinaryStreamWriter* writer);
// Passes each source id through the stream's id remapper.
void CubeTexture_RemapIds(CubeTexture* texture, RemapContext* context);

struct CubeTextureCreateDesc {
    int32_t width;
    int32_t height;
    uint32_t format;
    bool linear;  // the format's linear name is the one reported
    int32_t mipCount;
};

// The full non-power-of-two support level of the device capabilities.
inline constexpr int32_t kNpotSupportFull = 2;

// True when a cube texture may be created with these parameters.
bool CubeTexture_ValidateCreate(const CubeTextureCreateDesc& desc);

}  // namespace orrery
