/*
 * Moves array and cube-array textures and their sampler values between memory and the binary,
 * checked, JSON and schema forms. One field template per texture class fixes the stored order, and
 * the transfer object passed to it selects the back end, including the PixelData overload that
 * handles the texels. On a read the size fields must arrive first, because the prepare callback
 * derives the element and texel sizes from them before it allocates the block. LayoutFits then
 * compares dimensions, data size and byte length, and a mismatch is logged and leaves the texture
 * with zero total bytes.
 */
#include "gfx/textures/texture_transfer.h"

#include <climits>
#include <cstring>

#include "core/containers/labeled_array.h"
#include "core/memory/memory_label.h"
#include "image/image_size.h"
#include "image/stored_format_field.h"
#include "image/texture_format_table.h"
#include "serialize/transfer/base_component_transfer.h"
#include "serialize/json/json_transfer.h"
#include "serialize/transfer/transfer.h"
#include "services/logging/log_report.h"

namespace orrery {

namespace {

constexpr const char* kImageDataName = "image data";
constexpr const char* kArrayTextureTypeName = "Texture2DArray";
constexpr const char* kCubeArrayTextureTypeName = "CubemapArray";
constexpr uint32_t kIntNodeFlags = 4;
constexpr uint32_t kBoolNodeFlags = 1;

// Whether the stored sizes fit the pixel bytes: every element's mip chain
// within its element bytes, and all elements within the block. Anything else
// would let later pixel access read past the block.
bool LayoutFits(int32_t width, int32_t height, int32_t elements, int32_t mipCount, int32_t format,
                uint64_t elementBytes, uint64_t blockBytes) {
    // An empty block passes whatever the dimensions say, so a texture stored without pixels still
    // reads successfully.
    if (blockBytes == 0) return true;
    // Runs before the size computation, which therefore gets positive dimensions, 1 to 32 mips and
    // a format code inside the table.
    if (width <= 0 || height <= 0 || elements <= 0 || mipCount < 1 || mipCount > 32 || format <= 0 ||
        uint32_t(format) >= kTextureFormatCount)
        return false;
    const uint64_t chain = ComputeImageByteSize3D(width, height, uint32_t(format), mipCount);
    // One 1 x 1 cube with four-byte texels and data size 24 gives 4 bytes per face: the chain
    // needs 4, and 6 * 4 = 24 fits a 24-byte block. With data size 48 a face claims 8 bytes, and
    // 48 > 24 is refused.
    return chain <= elementBytes && elementBytes * uint64_t(elements) <= blockBytes;
}

void ReportBadPixels(const char* what) {
    LogReport_Simple((std::string(what) + ": the stored pixel data does not match its layout").c_str(),
                     __FILE__, __LINE__);
}

// The pixel bytes in each back end: int32 length, the bytes, padding.
template <class Texture, class Prepare, class Fits>
void PixelData(BinaryReadTransfer& t, Texture* texture, uint32_t dataSize, Prepare prepare, Fits fits,
               const char* what) {
    // Stays null until the size callback has allocated, so the second callback hands out the new
    // block and not the one that prepare freed.
    uint8_t* block = nullptr;
    BinaryStreamReader_ReadPlainArray<uint8_t>(
        t.reader,
        [&](size_t n) {
            prepare(n, dataSize);
            block = texture->block;
        },
        [&] { return block; });
    // A failed reader short-circuits the layout check, so only a mismatch in fully read data is
    // logged and then turned into a stream failure.
    if (BinaryStreamReader_Failed(t.reader) || !fits()) {
        if (!BinaryStreamReader_Failed(t.reader)) {
            ReportBadPixels(what);
            BinaryStreamReader_Fail(&t.reader->cache);
        }
        // Covers both failures, including a length rejected before the size callback ran, so
        // pixels from before the read do not survive it.
        prepare(0, 0);
    }
}

template <class Texture, class Prepare, class Fits>
void PixelData(CheckedReadTransfer& t, Texture* texture, uint32_t dataSize, Prepare prepare, Fits fits,
               const char* what) {
    // The bytes land in a temporary array first, so the layout is judged before anything is copied
    // into the texture.
    LabeledArray<uint8_t> bytes;
    LabeledArray_Init(bytes, Object_Label(texture));
    CheckedFieldReader_Field(t.reader, &bytes, kImageDataName);
    prepare(bytes.count, dataSize);
    if (!fits()) {
        ReportBadPixels(what);
        prepare(0, 0);
    } else if (texture->block != nullptr && bytes.count != 0) {
        // Reached only with a real block and at least one byte, since memcpy must not be given
        // null pointers even for a zero length.
        std::memcpy(texture->block, bytes.data, bytes.count);
    }
    LabeledArray_FreeAndReset(bytes);
}

template <class Texture, class Prepare, class Fits>
void PixelData(BinaryWriteTransfer& t, Texture* texture, uint32_t, Prepare, Fits, const char*) {
    BinaryStreamWriter_WritePlainArray<uint8_t>(
        t.writer, std::span<const uint8_t>(texture->block, size_t(texture->totalBytes)));
}

// The pixel bytes in JSON text: an array of the block's bytes under the
// name the checked reader reads them from, so a texture's text holds the
// texels a script wrote as its stored form does.
template <class Texture, class Prepare, class Fits>
void PixelData(JsonWriteTransfer& t, Texture* texture, uint32_t, Prepare, Fits, const char*) {
    LabeledArray<uint8_t> bytes;
    LabeledArray_Init(bytes, Object_Label(texture));
    // A texture without CPU data is written as an empty array under the same name.
    if (texture->block != nullptr && texture->totalBytes != 0) {
        LabeledArray_Resize(bytes, size_t(texture->totalBytes));
        std::memcpy(bytes.data, texture->block, size_t(texture->totalBytes));
    }
    t.Field(kImageDataName, bytes);
    LabeledArray_FreeAndReset(bytes);
}

template <class Texture, class Prepare, class Fits>
void PixelData(SchemaTransfer& t, Texture* texture, uint32_t, Prepare, Fits, const char*) {
    // The schema needs only the element type and the name, so an empty array stands for the pixels
    // and the texture's block is not touched.
    LabeledArray<uint8_t> empty;
    LabeledArray_Init(empty, Object_Label(texture));
    SchemaTree_Field(t.writer, empty, kImageDataName);
}

// The format field: flag and code, mapped or upgraded as the back end does.
template <class T>
void FormatField(T& t, int32_t* flag, int32_t* format, int32_t upgradeVersion, int32_t legacyVersion) {
    // A local copy lets the binary and checked codecs work on flag and code as a pair. The reading
    // branches copy the flag back, while the code is delivered through the format pointer.
    StoredFormatField field{*flag, *format};
    if constexpr (T::kBackEnd == TransferBackEnd::BinaryRead) {
        FlagIntSettings_BinaryRead(&field, t.reader, format);
        *flag = field.flag;
    } else if constexpr (T::kBackEnd == TransferBackEnd::BinaryWrite) {
        FlagIntSettings_BinaryWrite(&field, t.writer);
    } else if constexpr (T::kBackEnd == TransferBackEnd::CheckedRead) {
        // The two version limits let the codec choose between upgrading an old code and mapping a
        // newer one.
        FlagIntSettings_CheckedRead(&field, t.reader, upgradeVersion, legacyVersion, format);
        *flag = field.flag;
    } else if constexpr (T::kBackEnd == TransferBackEnd::Json) {
        t.Field(kStoredFormatFlagName, *flag);
        t.Field(kStoredFormatCodeName, *format);
    } else {
        StoredFormatField_TransferSchema(flag, format, t.writer);
    }
}

template <class T>
void CubeArray_Transfer(CubeArrayTexture& c, T& t) {
    t.Version(kCubeArrayTextureVersion);
    FormatField(t, &c.formatFlag, &c.format, kCubeArrayFormatUpgradeVersion, kCubeArrayFormatLegacyVersion);
    t.Field("m_Width", c.faceSize, kIntNodeFlags);
    t.Field("m_CubemapCount", c.cubeCount, kIntNodeFlags);
    t.Field("m_MipCount", c.mipCount, kIntNodeFlags);
    // On a write this carries the block size; on a read it receives the stored value. The member
    // itself changes only in prepare, from the actual byte length, so the two can disagree until
    // LayoutFits compares them.
    uint32_t dataSize = c.totalBytes;
    t.Field("m_DataSize", dataSize, kIntNodeFlags);
    SamplerSettings6_Field(t, c.sampler);
    t.Field("m_ColorSpace", c.settingValue, kIntNodeFlags);
    t.Bool("m_IsReadable", c.readable, kBoolNodeFlags);
    // Pads after the single readable byte so that the pixel length starts on an aligned offset.
    t.Align();
    PixelData(
        t, &c, dataSize,
        [&](uint64_t bytes, uint32_t size) { CubeArrayTexture_PrepareBlock(&c, bytes, size, false); },
        [&] {
            // A stored cube count past what six faces each can count is no layout.
            if (c.cubeCount > INT32_MAX / 6) return false;
            return LayoutFits(c.faceSize, c.faceSize, 6 * std::max(c.cubeCount, 0), c.mipCount, c.format,
                              c.faceBytes, c.totalBytes);
        },
        "Cube array texture");
}

template <class T>
void Array_Transfer(ArrayTexture& a, T& t) {
    FormatField(t, &a.formatFlag, &a.format, kCubeArrayFormatUpgradeVersion, kCubeArrayFormatLegacyVersion);
    t.Field("m_Width", a.width);
    t.Field("m_Height", a.height);
    t.Field("m_Depth", a.sliceCount);
    t.Field("m_MipCount", a.mipCount);
    t.Field("m_UsageMode", a.usageValue);
    uint32_t dataSize = uint32_t(a.totalBytes);
    t.Field("m_DataSize", dataSize);
    SamplerSettings6_Field(t, a.sampler);
    t.Field("m_ColorSpace", a.settingValue);
    t.Bool("m_IsReadable", a.readable);
    t.Bool("m_UploadPending", a.uploadPending);
    // Both one-byte flags share this padding, so inserting a field between them and the string
    // shifts what follows.
    t.Align();
    t.template With<StringFieldCodec>("m_StreamData", a.streamingInfo);
    PixelData(
        t, &a, dataSize,
        [&](uint64_t bytes, uint32_t size) { ArrayTexture_PrepareBlock(&a, bytes, size, false); },
        [&] {
            return LayoutFits(a.width, a.height, a.sliceCount, a.mipCount, a.format, a.sliceBytes,
                              a.totalBytes);
        },
        "Array texture");
}

}  // namespace

void StoredFormatField_TransferSchema(int32_t* flag, int32_t* format, SchemaTreeWriter* writer) {
    SchemaTree_Field(writer, *flag, kStoredFormatFlagName, kIntNodeFlags);
    *flag = *flag >= 1 ? 1 : 0;
    // The flag has been described and then clamped in the caller's object, so producing a schema
    // can modify a texture: a flag of 5 becomes 1, and -2 becomes 0.
    SchemaTree_Field(writer, *format, kStoredFormatCodeName, kIntNodeFlags);
}

void SamplerSettings6_BinaryRead(SamplerSettings6* s, BinaryStreamReader* r) {
    BinaryReadTransfer t{r};
    // Transfers the six bare values, whereas the checked and schema versions go through the named
    // struct field.
    SamplerSettings6_Transfer(*s, t);
}
void SamplerSettings6_BinaryWrite(SamplerSettings6* s, BinaryStreamWriter* w) {
    BinaryWriteTransfer t{w};
    SamplerSettings6_Transfer(*s, t);
}
void SamplerSettings6_TransferChecked(SamplerSettings6* s, CheckedFieldReader* r) {
    CheckedReadTransfer t{r};
    SamplerSettings6_Field(t, *s);
}
void SamplerSettings6_TransferSchema(SamplerSettings6* s, SchemaTreeWriter* w) {
    SchemaTransfer t{w};
    SamplerSettings6_Field(t, *s);
}

// Width, height and slice count must already hold their new values, because the derived sizes are
// computed from them here.
void ArrayTexture_PrepareBlock(ArrayTexture* texture, uint64_t bytes, uint32_t dataSize, bool external) {
    ArrayTexture_FreeBlock(texture);
    texture->totalBytes = bytes;
    // Integer division rounds down: 100 bytes over 3 slices give 33 each. A zero data size or
    // slice count gives 0 and avoids dividing by zero.
    texture->sliceBytes =
        dataSize != 0 && texture->sliceCount > 0 ? dataSize / uint32_t(texture->sliceCount) : 0;
    if (bytes != 0 || !external) texture->block = ArrayTexture_AllocBlock(texture, bytes, false);
    // A failed allocation must not leave a size that claims bytes nobody can read.
    if (texture->block == nullptr) texture->totalBytes = 0;
    // A dimension of zero or less keeps the previous texel size instead of dividing by it.
    if (texture->width > 0) texture->texelSize[0] = kTexelSizeNumerator / float(texture->width);
    if (texture->height > 0) texture->texelSize[1] = kTexelSizeNumerator / float(texture->height);
}

void CubeArrayTexture_PrepareBlock(CubeArrayTexture* texture, uint64_t bytes, uint32_t dataSize,
                                   bool external) {
    CubeArrayTexture_FreeBlock(texture);
    // Blocks are below 2 GiB; larger stored lengths are refused by the layout check.
    texture->totalBytes = uint32_t(std::min<uint64_t>(bytes, 0x7FFFFFFF));
    // The face count is multiplied in 64 bits, so a huge stored cube count cannot wrap to a small
    // or zero divisor. Data size 24 with one cube gives 4 bytes per face.
    texture->faceBytes =
        dataSize != 0 && texture->cubeCount > 0 ? uint32_t(dataSize / (uint64_t(texture->cubeCount) * 6)) : 0;
    if (bytes != 0 || !external)
        texture->block = static_cast<uint8_t*>(
            MemoryLabel_Allocate(size_t(bytes), 32, Object_Label(texture), __FILE__, __LINE__));
    if (texture->block == nullptr) texture->totalBytes = 0;
    // Faces are square, so one edge length serves both axes.
    if (texture->faceSize > 0)
        texture->texelSize[0] = texture->texelSize[1] = kTexelSizeNumerator / float(texture->faceSize);
}

void ArrayTexture_TransferRead(ArrayTexture* texture, BinaryStreamReader* reader) {
    BinaryReadTransfer t{reader};
    Array_Transfer(*texture, t);
}
void ArrayTexture_TransferWrite(ArrayTexture* texture, BinaryStreamWriter* writer) {
    BinaryWriteTransfer t{writer};
    Array_Transfer(*texture, t);
}
void ArrayTexture_TransferChecked(ArrayTexture* texture, CheckedFieldReader* reader) {
    // The fields are read inside the class root callback, under the same type name that the schema
    // writer gives the root.
    CheckedFieldReader_ClassRoot(reader, kArrayTextureTypeName, texture, [&] {
        CheckedReadTransfer t{reader};
        Array_Transfer(*texture, t);
    });
}
void ArrayTexture_TransferSchema(ArrayTexture* texture, SchemaTreeWriter* writer) {
    SchemaTree_ClassRoot(writer, kArrayTextureTypeName, texture, [&] {
        SchemaTransfer t{writer};
        Array_Transfer(*texture, t);
    });
}

void CubeArrayTexture_TransferRead(CubeArrayTexture* texture, BinaryStreamReader* reader) {
    BinaryReadTransfer t{reader};
    CubeArray_Transfer(*texture, t);
}
void CubeArrayTexture_TransferWrite(CubeArrayTexture* texture, BinaryStreamWriter* writer) {
    BinaryWriteTransfer t{writer};
    CubeArray_Transfer(*texture, t);
}
void CubeArrayTexture_TransferChecked(CubeArrayTexture* texture, CheckedFieldReader* reader) {
    CheckedFieldReader_ClassRoot(reader, kCubeArrayTextureTypeName, texture, [&] {
        CheckedReadTransfer t{reader};
        CubeArray_Transfer(*texture, t);
    });
}
void CubeArrayTexture_TransferSchema(CubeArrayTexture* texture, SchemaTreeWriter* writer) {
    SchemaTree_ClassRoot(writer, kCubeArrayTextureTypeName, texture, [&] {
        SchemaTransfer t{writer};
        CubeArray_Transfer(*texture, t);
    });
}

void ArrayTexture_JsonWrite(ArrayTexture& texture, JsonWriteTransfer& t) { Array_Transfer(texture, t); }
void CubeArrayTexture_JsonWrite(CubeArrayTexture& texture, JsonWriteTransfer& t) {
    CubeArray_Transfer(texture, t);
}

}  // namespace orrery
