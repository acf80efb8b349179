// The texture with six square faces: the instance ids of its six source
// textures (face 0 first), the checks of its creation parameters (mip chains
// of non-power-of-two faces need full device support, faces are square, and
// a few formats cannot be cube faces, one only on multi-view devices; each
// refusal is reported with the reason), the CPU image of six faces with a
// mip chain each, per-face pixel writes and mip work, and the upload of all
// six faces to the device. Main thread.
//
//   CubeTexture* t = CubeTexture_Create(label);
//   CubeTexture_ValidateCreate(t, {64, 64, format, false, 7});
//   ... CubeTexture_WriteFacePixels into CubeTexture_FaceImage(t, face, 0, &image) ...
//   CubeTexture_RebuildFaceMips(t);
//   CubeTexture_Upload(t, false);
#pragma once

#include <cstddef>
#include <cstdint>

#include <string>

#include "core/containers/labeled_array.h"
#include "core/numeric/numeric_conversions.h"
#include "objects/types/class_record.h"
#include "gfx/texture_base.h"
#include "image/image_desc.h"
#include "serialize/streams/binary_stream_reader.h"
#include "serialize/streams/binary_stream_writer.h"
#include "serialize/streams/checked_field_reader.h"
#include "serialize/transfer/object_reference_transfer.h"
#include "serialize/transfer/schema_tree_writer.h"

namespace orrery {

inline constexpr uint16_t kCubeSourceListLabel = 77;
inline constexpr uint32_t kCubeFaceCount = 6;
inline constexpr size_t kCubeTextureSize = 416;
inline constexpr const char* kCubeTextureTypeName = "CubeTexture";

class DeviceTextureHolder;

// The CPU image: `faceCount` faces one after another, each with its mip
// chain of `mipCount` levels (`faceBytes` a face). With `compressed` set the
// data is the stored file of the whole texture, decoded at upload.
struct CubeImage {
    uint8_t* data = nullptr;
    uint64_t size = 0;
    uint64_t faceBytes = 0;
    int32_t faceSize = 0;
    int32_t faceCount = 0;
    int32_t mipCount = 0;
    uint32_t format = 0;
    uint8_t compressed = 0;
    uint8_t readable = 1;  // the image reports that it can be read
    uint16_t label = 0;
};

class CubeTexture final : public TextureBase {
public:
    explicit CubeTexture(uint16_t label);
    ~CubeTexture() override;

    const ClassRecord* ClassDescriptor() const override;
    int32_t TextureDimension() const override { return 4; }
    int32_t DataWidth() const override { return width; }
    int32_t DataHeight() const override { return height; }
    uint32_t StoredFormat() const override { return format; }
    bool IsReadable() const override { return keepReadable != 0; }
    uint8_t* CpuData() const override { return image != nullptr ? image->data : nullptr; }
    uint64_t CpuDataSize() const override { return image != nullptr ? image->size : 0; }
    DeviceTextureHolder* DeviceRecord() const override { return deviceRecord; }
    const char* GetName() const override { return name.c_str(); }
    void SetName(const char* text) override { name = text != nullptr ? text : ""; }
    void ClearReadable() override { keepReadable = 0; }
    // Each face's chain rebuilt from its first level (where the format
    // allows), then all six uploaded; without levels only the upload.
    void ApplyWithLevels() override;
    void ApplyWithoutLevels() override;

    // Instance ids of the face source textures, six entries, all 0 at first.
    LabeledArray<int32_t> sources;

    int32_t width = 0;
    int32_t height = 0;
    uint32_t format = 0;
    int32_t colorSpace = 0;      // 1: faces are written sRGB-encoded from linear colours
    uint8_t keepReadable = 0;    // the CPU image stays after uploading
    uint8_t uploadable = 1;      // 0: refused by the upload
    uint8_t mipStreaming = 0;    // the device streams the mip levels
    uint8_t uploadFlagBit4 = 0;  // asks the upload for flag bit 4
    uint8_t created = 0;         // the base creation ran
    uint8_t dirty[3] = {0, 0, 0};
    uint32_t uploadFlags = 0;  // of the last upload: bit 0 not decoded there, bit 4 asked for
    int32_t uploadKind = 0;    // 4: a single-mip texture uploads one face's size
    CubeImage* image = nullptr;
    DeviceTextureHolder* deviceRecord = nullptr;
    std::string name;
};
static_assert(sizeof(CubeTexture) <= kCubeTextureSize);

ClassRecord* CubeTexture_Class();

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
// The one transfer; a copy's remap pass visits the six face references.
template <class T>
void CubeTexture_Transfer(CubeTexture& c, T& t);

struct CubeTextureCreateDesc {
    int32_t width;
    int32_t height;
    uint32_t format;
    bool linear;  // the format's linear name is the one reported
    int32_t mipCount;
};

// The full non-power-of-two support level of the device capabilities.
inline constexpr int32_t kNpotSupportFull = 2;

// True when a cube texture may be created with these parameters; the base
// creation then sizes the texture and allocates its CPU image (six faces of
// the format with `mipCount` levels each, at most the full chain). A
// creation whose image would need 2 GiB or more is reported and refused.
bool CubeTexture_ValidateCreate(CubeTexture* texture, const CubeTextureCreateDesc& desc);

// One face's mip level of the CPU image; false (out untouched) without an
// image, for a compressed image, or for a face or level it does not hold.
bool CubeTexture_FaceImage(const CubeTexture* texture, int32_t face, int32_t level, ImageDesc* out);
// Frees the CPU image.
void CubeTexture_ReleaseImage(CubeTexture* texture);

// Memory label of the per-level colour buffers of the mip processing.
inline constexpr uint16_t kCubeMipBufferLabel = 9;
// With `enable`, filters every mip level of the six faces together: the
// faces are read as linear colours, run through the six-face filter and
// written back. False when not enabled, without an uncompressed image of six
// faces, or when the buffers cannot be allocated (reported).
bool CubeTexture_ProcessMipFaces(CubeTexture* texture, bool enable);
// Rebuilds each face's mip chain from its level 0; refused with a report for
// block-coded and special formats and for an image without six faces.
bool CubeTexture_RebuildFaceMips(CubeTexture* texture);
// True when the format's face mips cannot be rebuilt on the CPU.
bool CubeTexture_IsMipRebuildRefused(uint32_t format);

// Why the pixels cannot be read, for the script error the caller raises.
enum class CubePixelAccess : int32_t {
    kOk = 0,
    kNoCpuCopy = 1,         // created, readable, but the CPU copy is gone
    kNotReadable = 2,       // the texture does not keep its pixels
    kNotCreated = 3,        // readable but not yet created
    kImageNotReadable = 4,  // the image is there but cannot be read
};
// kOk when the CPU image is present and reports that it can be read;
// otherwise the reason, and `message` (when given) names the texture.
CubePixelAccess CubeTexture_RequirePixelAccess(const CubeTexture* texture, std::string* message);

// Upload description flag bits.
inline constexpr uint32_t kCubeUploadFixedSet = (1u << 0) | (1u << 2) | (1u << 29);
inline constexpr uint32_t kCubeUploadFixedClear = (1u << 1) | (1u << 3) | (1u << 30);
inline constexpr uint32_t kCubeUploadSrgb = 1u << 8;
inline constexpr uint32_t kCubeUploadStreaming = 1u << 4;
// Where the device's format answers go, by answer.
inline constexpr uint32_t kCubeUploadFormatAnswerBits[5] = {1u << 5, 1u << 6, 1u << 7, 1u << 10, 1u << 11};
// The format capability bits those answers are (filtering, render target,
// random write, blending, multi-sampling by 2).
inline constexpr uint32_t kCubeFormatQueryBits[5] = {1u << 1, 1u << 4, 1u << 10, 1u << 3, 1u << 21};

struct CubeTextureUploadDesc {
    uint32_t format = 0;
    int32_t mipCount = 0;
    const char* name = nullptr;
    uint64_t byteSize = 0;
    int32_t width = 0;
    int32_t height = 0;
    int32_t depth = 1;
    int32_t arraySize = 1;
    uint32_t flags = 0;
};
// Bytes of streamed cube textures the device holds (kept by the upload
// descriptions of streaming textures), under its own lock.
int64_t CubeTexture_StreamingBudget();
void CubeTexture_FillUploadDesc(const CubeTexture* texture, CubeTextureUploadDesc* desc);

// Uploads the six faces (decoding a compressed image first), registers the
// texture by its id and frees the CPU image unless `keepCpuCopy` or the
// texture keeps it readable. False, with a report, when nothing was sent.
bool CubeTexture_Upload(CubeTexture* texture, bool keepCpuCopy);

// Reads the rectangle (x, y, width, height) of the colour target now bound
// into mip `mip` of face `face` at (destinationX, destinationY), converted
// to the cube's format (rows from the target's bottom with `fromBottom`).
// The kinds of Texture_ReadTargetPixels: 0 when read.
int32_t CubeTexture_ReadFaceFromTarget(CubeTexture* texture, int32_t face, int32_t x, int32_t y, int32_t width,
                                       int32_t height, int32_t destinationX, int32_t destinationY,
                                       bool fromBottom, int32_t mip);
// The CPU pixels were changed: with `updateMips` each face's lower levels are
// rebuilt from its first (where the format allows it; refused formats keep
// their levels). The device copy follows with CubeTexture_Upload.
void CubeTexture_ApplyPixels(CubeTexture* texture, bool updateMips);

}  // namespace orrery
