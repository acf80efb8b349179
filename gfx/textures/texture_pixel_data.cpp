/*
 * Copies pixels into and out of the CPU copies of textures, as raw bytes or as colours. A request
 * passes its access checks first; then the byte span of its mip is worked out from size and format
 * and added to the start of its face, slice or element. Outcomes are validation kinds, which some
 * functions return as they are and others pass through FormatValidationError. Functions that
 * complete a write raise the texture's contentVersion, while a refused request leaves it alone.
 * TextureBase textures get the distance between elements from their mip chain; array and cube
 * array textures store it.
 */
#include "gfx/textures/texture_pixel_data.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "gfx/gfx_report.h"
#include "gfx/texture_base.h"
#include "image/image_blit.h"
#include "image/image_size.h"
#include "image/mip_chain.h"
#include "image/pixel_access.h"
#include "image/texture_format_table.h"
#include "services/logging/log_report.h"

namespace orrery {

namespace {

constexpr uint32_t kColor8FormatCode = 8;  // four bytes, red first

// Level sizes never shift by a negative or oversized amount, so a mip that
// a later check refuses can still size what is made before that check.
int32_t Level(int32_t size, int32_t mip) { return std::max(size >> std::clamp(mip, 0, 30), 1); }

// Whether count - start elements of elementSize bytes hold `needed` bytes;
// in signed 64-bit arithmetic (widened for the product), so a start past the
// count or below 0 is too little data, never a huge unsigned size.
bool SourceHolds(int64_t count, int64_t start, int32_t elementSize, uint64_t needed) {
    // These tests come first so that the subtraction below cannot go negative or overflow.
    if (start < 0 || start > count || elementSize < 0) return false;
    // With count 10, start 4 and elementSize 4 there are 24 bytes available, so a need of 24
    // passes and 25 fails.
    const __int128 available = (__int128)(count - start) * elementSize;
    return available >= (__int128)needed;
}

// Call it only after SourceHolds has accepted the same start and elementSize; the casts would turn
// a negative value into a huge offset.
const uint8_t* SourceAt(const void* source, int64_t start, int32_t elementSize) {
    return static_cast<const uint8_t*>(source) + uint64_t(start) * uint64_t(elementSize);
}

// A raw copy of one mip into `destination` bytes into the CPU copy; kind.
int32_t CopyRawMip(TextureBase* texture, uint8_t* data, uint64_t dataSize, uint64_t destination,
                   uint64_t mipBytes, const void* source, int32_t elementSize, int64_t count, int64_t start) {
    // A null source counts as holding no elements, so a mip of one byte or more is refused before
    // the copy whatever count the caller gave.
    if (source == nullptr) count = 0;
    if (!SourceHolds(count, start, elementSize, mipBytes)) return kValidationSourceTooSmall;
    // Written as a subtraction because destination + mipBytes could wrap round and appear to fit.
    if (destination > dataSize || mipBytes > dataSize - destination) return kValidationOutOfBounds;
    std::memcpy(data + destination, SourceAt(source, start, elementSize), size_t(mipBytes));
    // Raised only after the bytes are in place, so a refused copy does not look like a change of
    // content.
    ++texture->contentVersion;
    return kValidationOk;
}

// A mipCount of 0 refuses all mips.
bool MipInRange(int32_t mip, int32_t mipCount) { return mip >= 0 && mip < mipCount; }

// Loaded textures hold whatever sizes their data gave; every access stays
// inside the block.
bool Inside(uint64_t offset, uint64_t size, uint64_t total) {
    // The first test keeps the subtraction from wrapping. With a total of 80, offset 64 and size
    // 16 just fit, while offset 65 with the same size does not.
    return offset <= total && size <= total - offset;
}

// Writes a whole mip from Color8 colours through the image blit.
int32_t BlitMip(uint8_t* pixels, int32_t width, int32_t height, uint32_t format, int64_t colorCount,
                const Color8* colors) {
    // The colours must match the level exactly: an 8 by 4 level takes 32, and both 31 and 33 are
    // refused, with different kinds. The product is made in 64 bits so that large sizes do not
    // overflow.
    const int64_t needed = int64_t(width) * height;
    if (colorCount < needed) return kValidationSourceTooSmall;
    if (colorCount > needed) return kValidationOutOfBounds;
    // Compressed formats stop here, because the destination below is described as rows of pixels
    // with a row pitch.
    if (TextureFormat_IsCompressed(format)) return kValidationUnsupportedFormat;
    // The source rows are packed, four bytes a colour, so a width of 16 gives a pitch of 64. The
    // const is cast away because ImageDesc takes a writable pointer; this image is the source side
    // of the blit.
    const ImageDesc from{kColor8FormatCode, width, height, width * 4,
                         reinterpret_cast<uint8_t*>(const_cast<Color8*>(colors))};
    const ImageDesc to{format, width, height, int32_t(ImageRowPitch(width, format)), pixels};
    BlitImage(from, to, kImageScaleNone);
    return kValidationOk;
}

// Has no general body: only the two specialisations below exist, so another colour type fails at
// link time. Both read the whole level, from 0, 0 to w, h, and out must have room for w * h
// colours.
template <class Color>
int32_t ReadRegion(const uint8_t* pixels, int32_t w, int32_t h, uint32_t format, Color* out);
template <>
int32_t ReadRegion<Color8>(const uint8_t* pixels, int32_t w, int32_t h, uint32_t format, Color8* out) {
    return Image_ReadRegionRGBA8(pixels, w, h, format, 0, 0, w, h, out);
}
template <>
int32_t ReadRegion<ColorF>(const uint8_t* pixels, int32_t w, int32_t h, uint32_t format, ColorF* out) {
    return Image_ReadRegionFloat(pixels, w, h, format, 0, 0, w, h, out);
}

// Turns a kind into the getters' return value: the caller gets its array only when
// FormatValidationError returns true, and null otherwise, even if the array was already made.
// Nothing here frees that array.
template <class Color>
Color* Finish(int32_t kind, Color* result, const EngineObject* texture, const char* operation,
              ValidationError* error) {
    return FormatValidationError(kind, texture, operation, error) ? result : nullptr;
}

}  // namespace

// The span within one slice or face, so callers still add the start of that slice or face. The
// first value is the offset, the bytes of the levels before this one; the second is the size of
// the level itself. The mip is clamped, so callers have to refuse a bad one themselves.
MipSpan LayeredTexture_MipSpan(int32_t width, int32_t height, uint32_t format, int32_t mip) {
    mip = std::clamp(mip, 0, 31);
    return MipSpan{ComputeImageByteSize3D(width, height, format, mip),
                   ComputeImageByteSize(Level(width, mip), Level(height, mip), format)};
}

// Adds up the levels before the mip to get its offset within one element. Depth halves along with
// width and height, so a level's size covers all its depth slices. For 8 by 8 by 1 at four bytes a
// pixel, mip 2 starts at 256 + 64 = 320 and holds 16 bytes.
MipSpan Texture_MipSpan(const TextureBase* texture, int32_t mip) {
    const int32_t w = texture->DataWidth(), h = texture->DataHeight(), d = texture->DataDepth();
    const uint32_t format = texture->StoredFormat();
    MipSpan span;
    // The bound of 31 ends the loop for an absurd mip, whose size then stays 0. A negative mip
    // skips the loop and gives an empty span.
    for (int32_t level = 0; level <= mip && level < 31; ++level) {
        const uint64_t size =
            ComputeImageByteSize(Level(w, level), Level(h, level), format) * uint64_t(Level(d, level));
        if (level == mip)
            span.size = size;
        else
            span.offset += size;
    }
    return span;
}

// The end of the last mip is the size of one element's whole chain, which is also the distance
// from one cube face or element to the next. With a mipCount of 0 the result is 0.
uint64_t Texture_ChainBytes(const TextureBase* texture) {
    const MipSpan last = Texture_MipSpan(texture, texture->mipCount - 1);
    return last.offset + last.size;
}

// The checks run in order and the first that fails decides the kind. The span is worked out only
// for a mip that is in range. No element is taken: the offset counts from the start of the CPU
// copy.
bool Texture_SetRawMipData(TextureBase* texture, const void* source, int32_t mip, int32_t elementSize,
                           int64_t count, int64_t start, ValidationError* error) {
    int32_t kind = kValidationOk;
    if ((texture->textureFlags & kTextureFlagNoCpuAccess) != 0)
        kind = kValidationNoCpuAccess;
    else if (!texture->CheckCpuData())
        kind = kValidationNoCpuData;
    else if (!MipInRange(mip, texture->mipCount))
        kind = kValidationBadMip;
    else {
        const MipSpan span = Texture_MipSpan(texture, mip);
        kind = CopyRawMip(texture, texture->CpuData(), texture->CpuDataSize(), span.offset, span.size, source,
                          elementSize, count, start);
    }
    // Also called on success, so its return value serves as the result in both cases.
    return FormatValidationError(kind, texture, "SetPixelData", error);
}

// Works like Texture_SetRawMipData, with a face added. A bad mip is reported before a bad face
// when both are wrong.
bool CubeTexture_SetRawFaceData(TextureBase* texture, const void* source, int32_t mip, int32_t face,
                                int32_t elementSize, int64_t count, int64_t start, ValidationError* error) {
    int32_t kind = kValidationOk;
    if ((texture->textureFlags & kTextureFlagNoCpuAccess) != 0)
        kind = kValidationNoCpuAccess;
    else if (!texture->CheckCpuData())
        kind = kValidationNoCpuData;
    else if (!MipInRange(mip, texture->mipCount))
        kind = kValidationBadMip;
    else if (face < 0 || face > 5)
        kind = kValidationEmptyRequest;
    else {
        const MipSpan span = Texture_MipSpan(texture, mip);
        // Faces lie one after another, each with its full mip chain. For 8 by 8 faces at four
        // bytes a pixel and four mips, a chain is 256 + 64 + 16 + 4 = 340 bytes, so face 2, mip 1
        // starts at 2 * 340 + 256 = 936.
        const uint64_t destination = uint64_t(face) * Texture_ChainBytes(texture) + span.offset;
        kind = CopyRawMip(texture, texture->CpuData(), texture->CpuDataSize(), destination, span.size, source,
                          elementSize, count, start);
    }
    return FormatValidationError(kind, texture, "SetPixelData", error);
}

bool CubeArrayTexture_SetRawFaceData(CubeArrayTexture* texture, const void* source, int32_t mip, int32_t face,
                                     int32_t cubeIndex, int32_t elementSize, int64_t count, int64_t start,
                                     ValidationError* error) {
    int32_t kind = kValidationOk;
    // This check also logs a warning when it fails, besides the kind that goes into the error.
    if (!CubeArrayTexture_CheckData(texture))
        kind = kValidationNoCpuData;
    else if (!MipInRange(mip, texture->mipCount))
        kind = kValidationBadMip;
    else if (cubeIndex < 0 || cubeIndex >= texture->cubeCount || face < 0 || face > 5)
        kind = kValidationEmptyRequest;
    else {
        const MipSpan span =
            LayeredTexture_MipSpan(texture->faceSize, texture->faceSize, uint32_t(texture->format), mip);
        // Faces are numbered through the whole array: cube 2, face 3 is 6 * 2 + 3 = 15, so fifteen
        // face chains of faceBytes come before it. The index is widened first so the products are
        // made in 64 bits.
        const uint64_t destination =
            (6 * uint64_t(cubeIndex) + uint64_t(face)) * texture->faceBytes + span.offset;
        kind = CopyRawMip(texture, texture->block, texture->totalBytes, destination, span.size, source,
                          elementSize, count, start);
    }
    return FormatValidationError(kind, texture, "SetPixelData", error);
}

// Returns the bare kind and takes no error to fill, so reporting a bad mip, slice or source is up
// to the caller. Missing data has by then been logged by ArrayTexture_CheckData.
int32_t ArrayTexture_SetRawSliceData(ArrayTexture* texture, const void* source, int32_t mip, int32_t slice,
                                     int32_t elementSize, int64_t count, int64_t start) {
    if (!ArrayTexture_CheckData(texture)) return kValidationNoCpuData;
    if (!MipInRange(mip, texture->mipCount)) return kValidationBadMip;
    if (slice < 0 || slice >= texture->sliceCount) return kValidationEmptyRequest;
    const MipSpan span =
        LayeredTexture_MipSpan(texture->width, texture->height, uint32_t(texture->format), mip);
    // Slices lie sliceBytes apart, each holding its own mips, and CopyRawMip holds the sum against
    // totalBytes before it writes.
    return CopyRawMip(texture, texture->block, texture->totalBytes,
                      uint64_t(slice) * texture->sliceBytes + span.offset, span.size, source, elementSize,
                      count, start);
}

// Shared by writes and reads; for a read, data is the result array. Unlike ArrayTexture_CheckData
// it logs nothing. A negative count passes here and is refused later by BlitMip, as less than the
// level needs.
int32_t ArrayTexture_CheckAccess(const ArrayTexture* texture, int64_t count, const void* data, int32_t slice,
                                 int32_t mip) {
    if (count == 0 || data == nullptr) return kValidationEmptyRequest;
    if (texture->block == nullptr) return kValidationNoCpuData;
    if (slice < 0 || slice >= texture->sliceCount) return kValidationBadElement;
    if (!MipInRange(mip, texture->mipCount)) return kValidationBadMip;
    return kValidationOk;
}

// The face is tested before the cube, so a request with both wrong reports the face.
int32_t CubeArrayTexture_CheckAccess(const CubeArrayTexture* texture, int64_t count, const void* data,
                                     int32_t face, int32_t cubeIndex, int32_t mip) {
    if (count == 0 || data == nullptr) return kValidationEmptyRequest;
    if (texture->block == nullptr) return kValidationNoCpuData;
    if (face < 0 || face > 5) return kValidationBadCubeFace;
    if (cubeIndex < 0 || cubeIndex >= texture->cubeCount) return kValidationBadElement;
    if (!MipInRange(mip, texture->mipCount)) return kValidationBadMip;
    return kValidationOk;
}

namespace {

// Works for both layered types, which share the names block, readable and instanceId; the caller
// passes the width or face size as size. It logs as well as returning false, so calling it merely
// to ask a question leaves a warning behind.
template <class T>
bool CheckLayeredData(const T* texture, int32_t size) {
    if (texture->block == nullptr) {
        // The block is missing either way; the readable setting only picks the message, so the
        // user learns whether the texture was set up to keep its pixels at all.
        Gfx_Report(kLogKindWarning, texture->instanceId,
                   texture->readable != 0 ? "Texture " + Gfx_ObjectName(texture) + " has no pixel data"
                                          : "Texture " + Gfx_ObjectName(texture) +
                                                " is not readable; its pixels are not kept on the CPU");
        return false;
    }
    // Reached only when a block exists, so a texture with neither block nor size reports the
    // missing data.
    if (size == 0) {
        Gfx_Report(kLogKindWarning, texture->instanceId,
                   "Texture " + Gfx_ObjectName(texture) + " has a size of " + std::to_string(size));
        return false;
    }
    return true;
}

}  // namespace

bool ArrayTexture_CheckData(const ArrayTexture* texture) { return CheckLayeredData(texture, texture->width); }
bool CubeArrayTexture_CheckData(const CubeArrayTexture* texture) {
    return CheckLayeredData(texture, texture->faceSize);
}

// Writes one whole mip of a slice from colours. The kinds from the access check, the bounds check
// and the blit are returned unchanged.
int32_t ArrayTexture_SetPixels(ArrayTexture* texture, int64_t colorCount, const Color8* colors, int32_t slice,
                               int32_t mip) {
    int32_t kind = ArrayTexture_CheckAccess(texture, colorCount, colors, slice, mip);
    if (kind != kValidationOk) return kind;
    const MipSpan span =
        LayeredTexture_MipSpan(texture->width, texture->height, uint32_t(texture->format), mip);
    // Tested before the pointer is formed, because sliceBytes and totalBytes are stored values
    // that need not agree with the size and format.
    if (!Inside(uint64_t(slice) * texture->sliceBytes + span.offset, span.size, texture->totalBytes))
        return kValidationOutOfBounds;
    kind = BlitMip(texture->block + uint64_t(slice) * texture->sliceBytes + span.offset,
                   Level(texture->width, mip), Level(texture->height, mip), uint32_t(texture->format),
                   colorCount, colors);
    // BlitMip does not know the texture, so the version is raised here, and only when the pixels
    // were written.
    if (kind == kValidationOk) ++texture->contentVersion;
    return kind;
}

int32_t CubeArrayTexture_SetPixels(CubeArrayTexture* texture, int64_t colorCount, const Color8* colors,
                                   int32_t face, int32_t cubeIndex, int32_t mip) {
    int32_t kind = CubeArrayTexture_CheckAccess(texture, colorCount, colors, face, cubeIndex, mip);
    if (kind != kValidationOk) return kind;
    const MipSpan span =
        LayeredTexture_MipSpan(texture->faceSize, texture->faceSize, uint32_t(texture->format), mip);
    // The same numbering as in CubeArrayTexture_SetRawFaceData: whole faces first, then the offset
    // of the mip inside the face.
    const uint64_t at = (6 * uint64_t(cubeIndex) + uint64_t(face)) * texture->faceBytes + span.offset;
    if (!Inside(at, span.size, texture->totalBytes)) return kValidationOutOfBounds;
    uint8_t* pixels = texture->block + at;
    // Faces are square, so one size serves as both width and height of the level.
    const int32_t size = Level(texture->faceSize, mip);
    kind = BlitMip(pixels, size, size, uint32_t(texture->format), colorCount, colors);
    if (kind == kValidationOk) ++texture->contentVersion;
    return kind;
}

// Replaces mip data from float colours. Whether the texture is readable is asked before the
// no-access flag, so a texture failing both reports missing CPU data.
bool Texture_SetPixelsF(TextureBase* texture, const ColorF* colors, int64_t count, int32_t mip,
                        ValidationError* error) {
    int32_t kind = kValidationOk;
    if (!texture->IsReadable())
        kind = kValidationNoCpuData;
    else if ((texture->textureFlags & kTextureFlagNoCpuAccess) != 0)
        kind = kValidationNoCpuAccess;
    else if (!texture->CheckCpuData())
        kind = kValidationNoCpuData;
    else if (count == 0 || colors == nullptr)
        kind = kValidationEmptyRequest;
    else if (texture->CpuData() == nullptr)
        kind = kValidationNoCpuData;
    else if (!MipInRange(mip, texture->mipCount))
        kind = kValidationBadMip;
    else {
        const MipSpan span = Texture_MipSpan(texture, mip);
        const int32_t w = Level(texture->DataWidth(), mip), h = Level(texture->DataHeight(), mip);
        // This call does the write as well as the checks, whatever its name suggests: it is the
        // one place the colours go. The region is the full width and height of the level, starting
        // at 0, 0.
        kind = ValidatePixelRegion(texture->CpuData() + span.offset, w, h, texture->StoredFormat(), 0, 0, w,
                                   h, count, colors);
        if (kind == kValidationOk) ++texture->contentVersion;
    }
    return FormatValidationError(kind, texture, "SetPixels", error);
}

// The result array comes from the caller's maker, which is called before the remaining checks. An
// unreadable texture returns before that, so no array is made for it; a later failure returns null
// although the maker has run.
Color8* Texture_GetPixels8(const TextureBase* texture, int32_t mip, ColorArrayMaker<Color8> maker,
                           ValidationError* error) {
    constexpr const char* kOperation = "GetPixels32";
    if (!texture->IsReadable())
        return Finish<Color8>(kValidationNoCpuData, nullptr, texture, kOperation, error);
    const int32_t w = Level(texture->DataWidth(), mip), h = Level(texture->DataHeight(), mip);
    // Depth counts towards the length: an 8 by 8 by 4 texture at mip 1 asks the maker for 4 * 4 *
    // 2 = 32 colours.
    const uint64_t length = uint64_t(w) * uint64_t(h) * uint64_t(Level(texture->DataDepth(), mip));
    Color8* result = maker.make(maker.user, length);
    int32_t kind = kValidationOk;
    // A maker that gives no array ends the request here, before anything is written through the
    // pointer.
    if (result == nullptr)
        kind = kValidationResultArray;
    else if ((texture->textureFlags & kTextureFlagNoCpuAccess) != 0)
        kind = kValidationNoCpuAccess;
    else if (!texture->CheckCpuData())
        kind = kValidationNoCpuData;
    else if (texture->CpuData() == nullptr)
        kind = kValidationNoCpuData;
    else if (!MipInRange(mip, texture->mipCount))
        kind = kValidationBadMip;
    else
        kind = ReadRegion(texture->CpuData() + Texture_MipSpan(texture, mip).offset, w, h,
                          texture->StoredFormat(), result);
    return Finish(kind, result, texture, kOperation, error);
}

namespace {

// Reads one mip of a slice into an array from the maker. Slice and mip are checked only after the
// array is made, so a bad index still costs one call of the maker.
template <class Color>
Color* ReadArraySlice(const ArrayTexture* texture, int32_t slice, int32_t mip, ColorArrayMaker<Color> maker,
                      ValidationError* error) {
    constexpr const char* kOperation = "GetPixels";
    if (!texture->IsReadable())
        return Finish<Color>(kValidationNoCpuData, nullptr, texture, kOperation, error);
    const int32_t w = Level(texture->width, mip), h = Level(texture->height, mip);
    const uint64_t length = uint64_t(w) * uint64_t(h);
    Color* result = maker.make(maker.user, length);
    if (result == nullptr) return Finish<Color>(kValidationResultArray, nullptr, texture, kOperation, error);
    // The result serves as the data argument. It is not null here, and the length is at least 1
    // because Level never goes below 1, so only the block, slice and mip tests can fail.
    int32_t kind = ArrayTexture_CheckAccess(texture, int64_t(length), result, slice, mip);
    if (kind == kValidationOk) {
        const MipSpan span =
            LayeredTexture_MipSpan(texture->width, texture->height, uint32_t(texture->format), mip);
        const uint64_t at = span.offset + uint64_t(slice) * texture->sliceBytes;
        // Reading starts only if the whole mip lies inside the block; otherwise the new array is
        // dropped and Finish returns null.
        kind = Inside(at, span.size, texture->totalBytes)
                   ? ReadRegion(texture->block + at, w, h, uint32_t(texture->format), result)
                   : int32_t(kValidationOutOfBounds);
    }
    return Finish(kind, result, texture, kOperation, error);
}

// The cube array counterpart of ReadArraySlice, with the same order of steps: readable, make the
// array, check the indices, check the bounds, read.
template <class Color>
Color* ReadCubeFace(const CubeArrayTexture* texture, int32_t face, int32_t cubeIndex, int32_t mip,
                    ColorArrayMaker<Color> maker, ValidationError* error) {
    constexpr const char* kOperation = "GetPixels";
    if (!texture->IsReadable())
        return Finish<Color>(kValidationNoCpuData, nullptr, texture, kOperation, error);
    const int32_t size = Level(texture->faceSize, mip);
    const uint64_t length = uint64_t(size) * uint64_t(size);
    Color* result = maker.make(maker.user, length);
    if (result == nullptr) return Finish<Color>(kValidationResultArray, nullptr, texture, kOperation, error);
    int32_t kind = CubeArrayTexture_CheckAccess(texture, int64_t(length), result, face, cubeIndex, mip);
    if (kind == kValidationOk) {
        const MipSpan span =
            LayeredTexture_MipSpan(texture->faceSize, texture->faceSize, uint32_t(texture->format), mip);
        const uint64_t at = (6 * uint64_t(cubeIndex) + uint64_t(face)) * texture->faceBytes + span.offset;
        kind = Inside(at, span.size, texture->totalBytes)
                   ? ReadRegion(texture->block + at, size, size, uint32_t(texture->format), result)
                   : int32_t(kValidationOutOfBounds);
    }
    return Finish(kind, result, texture, kOperation, error);
}

}  // namespace

// The colour type is deduced from the maker, which in turn picks the float or the 8-bit version of
// ReadRegion. The other three getters work the same way.
ColorF* ArrayTexture_GetPixelsF(const ArrayTexture* texture, int32_t slice, int32_t mip,
                                ColorArrayMaker<ColorF> maker, ValidationError* error) {
    return ReadArraySlice(texture, slice, mip, maker, error);
}
Color8* ArrayTexture_GetPixels8(const ArrayTexture* texture, int32_t slice, int32_t mip,
                                ColorArrayMaker<Color8> maker, ValidationError* error) {
    return ReadArraySlice(texture, slice, mip, maker, error);
}
ColorF* CubeArrayTexture_GetPixelsF(const CubeArrayTexture* texture, int32_t face, int32_t cubeIndex,
                                    int32_t mip, ColorArrayMaker<ColorF> maker, ValidationError* error) {
    return ReadCubeFace(texture, face, cubeIndex, mip, maker, error);
}
Color8* CubeArrayTexture_GetPixels8(const CubeArrayTexture* texture, int32_t face, int32_t cubeIndex,
                                    int32_t mip, ColorArrayMaker<Color8> maker, ValidationError* error) {
    return ReadCubeFace(texture, face, cubeIndex, mip, maker, error);
}

namespace {

// Opaque white, returned by Texture_ReadPixel and Texture_SamplePixel when the level cannot be
// located, as they have no kind to return.
constexpr ColorF kMissingTexel{1.0f, 1.0f, 1.0f, 1.0f};
constexpr int32_t kCubeDimension = 4;
constexpr int32_t kCubeFaceLast = 5;

// One mip of one element as an image inside the CPU copy.
struct LevelImage {
    // Points into the texture's own CPU copy and owns nothing, so it must not be used once that
    // copy is freed or replaced.
    uint8_t* pixels = nullptr;
    int32_t width = 0;
    int32_t height = 0;
    int32_t depth = 1;
    uint32_t format = 0;
};

// Cubes are held to faces 0 to 5 without asking ElementCount; too high and negative give different
// kinds. Other textures use ElementCount and have one kind for both.
int32_t ElementKind(const TextureBase* texture, int32_t element) {
    if (texture->TextureDimension() == kCubeDimension) {
        if (element > kCubeFaceLast) return kValidationBadCubeFace;
        return element < 0 ? kValidationBadElement : kValidationOk;
    }
    return element >= 0 && element < texture->ElementCount() ? kValidationOk : int32_t(kValidationBadElement);
}

// The common gate for the functions below that work on a single level: it checks access, mip and
// element, then finds the level in the CPU copy. out is filled only on success, so callers must
// test the kind before using it.
int32_t LocateLevel(const TextureBase* texture, int32_t mip, int32_t element, LevelImage* out) {
    if ((texture->textureFlags & kTextureFlagNoCpuAccess) != 0) return kValidationNoCpuAccess;
    if (!texture->CheckCpuData() || texture->CpuData() == nullptr) return kValidationNoCpuData;
    if (!MipInRange(mip, texture->mipCount)) return kValidationBadMip;
    if (const int32_t kind = ElementKind(texture, element); kind != kValidationOk) return kind;
    const MipSpan span = Texture_MipSpan(texture, mip);
    // Made in 128 bits because the element times the chain size could pass 64. It is narrowed only
    // after the comparison with the copy's size has shown that it fits. ElementKind has already
    // refused negative elements, so the cast of element keeps its value.
    const unsigned __int128 at = (unsigned __int128)uint64_t(element) * Texture_ChainBytes(texture) + span.offset;
    if (at > texture->CpuDataSize() || !Inside(uint64_t(at), span.size, texture->CpuDataSize()))
        return kValidationOutOfBounds;
    out->pixels = texture->CpuData() + uint64_t(at);
    out->width = Level(texture->DataWidth(), mip);
    out->height = Level(texture->DataHeight(), mip);
    out->depth = Level(texture->DataDepth(), mip);
    out->format = texture->StoredFormat();
    return kValidationOk;
}

// Mode 1 gives true and all other values give false, so the image functions learn nothing more
// about the mode.
bool ClampAxis(int32_t addressMode) { return addressMode == 1; }

}  // namespace

// Checking the rectangle is left to the image function. No capacity is passed for out, so the
// caller must provide room for width * height colours.
int32_t Texture_ReadRegionF(const TextureBase* texture, int32_t x, int32_t y, int32_t width, int32_t height,
                            int32_t mip, ColorF* out, int32_t element) {
    LevelImage level;
    if (const int32_t kind = LocateLevel(texture, mip, element, &level); kind != kValidationOk) return kind;
    return Image_ReadRegionFloat(level.pixels, level.width, level.height, level.format, x, y, width, height, out);
}

int32_t Texture_WriteRegionF(TextureBase* texture, int32_t x, int32_t y, int32_t width, int32_t height,
                             int64_t colorCount, const ColorF* colors, int32_t mip, int32_t element) {
    LevelImage level;
    if (const int32_t kind = LocateLevel(texture, mip, element, &level); kind != kValidationOk) return kind;
    // A null array is passed on as zero colours, so a count given with it cannot promise data that
    // is not there.
    if (colors == nullptr) colorCount = 0;
    const int32_t kind = ValidatePixelRegion(level.pixels, level.width, level.height, level.format, x, y, width,
                                             height, colorCount, colors);
    if (kind == kValidationOk) ++texture->contentVersion;
    return kind;
}

// Reads one mip of element 0 as 8-bit colours, with each side rounded up to at least the format's
// block. Callers must size out for that, not for the level.
int32_t Texture_ReadLevel8(const TextureBase* texture, int32_t mip, Color8* out, int64_t count) {
    LevelImage level;
    if (const int32_t kind = LocateLevel(texture, mip, 0, &level); kind != kValidationOk) return kind;
    const TextureFormatDescriptor& d = TextureFormatTable_Entry(level.format);
    // Takes the smaller block side, and at least 1. For 4 by 4 blocks, a 2 by 1 level gives a 4 by
    // 4 result, so count must be 16 or more although the level holds two pixels.
    const int32_t block = std::max<int32_t>(std::min(d.blockWidth, d.blockHeight), 1);
    const int32_t w = std::max(level.width, block), h = std::max(level.height, block);
    if (count < int64_t(w) * h) return kValidationSourceTooSmall;
    if (w == level.width && h == level.height)
        return Image_ReadRegionRGBA8(level.pixels, w, h, level.format, 0, 0, w, h, out);
    // The level is smaller than one block: read what it holds into the
    // top-left corner of the block-sized result.
    std::vector<Color8> small(size_t(level.width) * size_t(level.height));
    const int32_t kind = Image_ReadRegionRGBA8(level.pixels, level.width, level.height, level.format, 0, 0,
                                               level.width, level.height, small.data());
    if (kind != kValidationOk) return kind;
    // Clears the whole result first, so the pixels beyond the level come out as zero instead of
    // what the caller's buffer held.
    std::memset(static_cast<void*>(out), 0, size_t(w) * size_t(h) * sizeof(Color8));
    // The two sides have different row lengths: the result steps by w, the small image by
    // level.width. In the 2 by 1 case above, one row of two colours is copied to the start of a
    // row of four.
    for (int32_t row = 0; row < level.height; ++row)
        std::memcpy(static_cast<void*>(out + size_t(row) * size_t(w)), small.data() + size_t(row) * size_t(level.width),
                    size_t(level.width) * sizeof(Color8));
    return kValidationOk;
}

// Reads all depth slices of one mip of element 0, one after another. If a slice fails, its kind is
// returned and the slices before it stay written in out.
int32_t Texture_ReadVolumeF(const TextureBase* texture, int32_t mip, ColorF* out, int64_t count) {
    LevelImage level;
    if (const int32_t kind = LocateLevel(texture, mip, 0, &level); kind != kValidationOk) return kind;
    const uint64_t slice = ComputeImageByteSize(level.width, level.height, level.format);
    const int64_t pixels = int64_t(level.width) * level.height;
    // out needs room for the whole volume: a 4 by 4 level with a depth of 2 takes 32 colours.
    if (count < pixels * level.depth) return kValidationSourceTooSmall;
    for (int32_t z = 0; z < level.depth; ++z) {
        // The source moves on by the bytes of a slice, the result by its number of pixels; the two
        // differ because the stored format need not be float.
        const int32_t kind = Image_ReadRegionFloat(level.pixels + uint64_t(z) * slice, level.width, level.height,
                                                   level.format, 0, 0, level.width, level.height, out + z * pixels);
        if (kind != kValidationOk) return kind;
    }
    return kValidationOk;
}

// Returns white when the level cannot be located, which a caller cannot tell from a white texel.
// The coordinates go on unchecked, together with one flag for each axis taken from the sampler's
// address modes.
ColorF Texture_ReadPixel(const TextureBase* texture, int32_t x, int32_t y, int32_t mip, int32_t element) {
    LevelImage level;
    if (LocateLevel(texture, mip, element, &level) != kValidationOk) return kMissingTexel;
    ColorF color{};
    Image_GetPixel(&color, level.pixels, level.width, level.height, level.format,
                   ClampAxis(texture->sampler.addressModeU), ClampAxis(texture->sampler.addressModeV), x, y);
    return color;
}

// Like Texture_ReadPixel, but takes float coordinates and samples bilinearly within the one mip;
// no other mip is read.
ColorF Texture_SamplePixel(const TextureBase* texture, float u, float v, int32_t mip, int32_t element) {
    LevelImage level;
    if (LocateLevel(texture, mip, element, &level) != kValidationOk) return kMissingTexel;
    ColorF color{};
    Image_SampleBilinear(&color, level.pixels, level.width, level.height, level.format,
                         ClampAxis(texture->sampler.addressModeU), ClampAxis(texture->sampler.addressModeV), u, v);
    return color;
}

// Gives the place of a level as an offset and a size in bytes, for the raw access functions below.
// Both outputs are left untouched on failure.
int32_t Texture_LocateLevelBytes(const TextureBase* texture, int32_t mip, int32_t element, uint64_t* offset,
                                 uint64_t* size) {
    LevelImage level;
    if (const int32_t kind = LocateLevel(texture, mip, element, &level); kind != kValidationOk) return kind;
    *offset = uint64_t(level.pixels - texture->CpuData());
    *size = Texture_MipSpan(texture, mip).size;
    return kValidationOk;
}

// Hands out a pointer for direct writing, or null with the reason in kind, which must not be null
// itself. Writes through the pointer do not raise contentVersion, so the caller has to see to
// that.
uint8_t* TextureBuffer_LevelPointer(TextureBase* texture, int32_t mip, int32_t element, int32_t* kind) {
    uint64_t offset = 0, size = 0;
    *kind = Texture_LocateLevelBytes(texture, mip, element, &offset, &size);
    return *kind == kValidationOk ? texture->CpuData() + offset : nullptr;
}

// Replaces one whole mip of one element, including all its depth slices.
int32_t TextureBuffer_WriteLevel(TextureBase* texture, const void* data, int64_t byteCount, int32_t mip,
                                 int32_t element) {
    uint64_t offset = 0, size = 0;
    if (const int32_t kind = Texture_LocateLevelBytes(texture, mip, element, &offset, &size); kind != kValidationOk)
        return kind;
    // The size must match exactly, so too many bytes are refused with the same kind as too few.
    // The sign is tested before the cast, which would turn -1 into a huge count.
    if (data == nullptr || byteCount < 0 || uint64_t(byteCount) != size) return kValidationSourceTooSmall;
    std::memcpy(texture->CpuData() + offset, data, size_t(size));
    ++texture->contentVersion;
    return kValidationOk;
}

int32_t TextureBuffer_ReadLevel(const TextureBase* texture, void* out, int64_t capacity, int32_t mip,
                                int32_t element) {
    uint64_t offset = 0, size = 0;
    if (const int32_t kind = Texture_LocateLevelBytes(texture, mip, element, &offset, &size); kind != kValidationOk)
        return kind;
    // A read may be given more room than it needs, unlike a write; only size bytes of out are
    // filled.
    if (out == nullptr || capacity < 0 || uint64_t(capacity) < size) return kValidationOutOfBounds;
    std::memcpy(out, texture->CpuData() + offset, size_t(size));
    return kValidationOk;
}

// The check for access to the whole copy, with no mip or element to test. An empty copy counts as
// no data, so the two functions below never copy zero bytes.
int32_t TextureBuffer_CheckWhole(const TextureBase* texture) {
    if ((texture->textureFlags & kTextureFlagNoCpuAccess) != 0) return kValidationNoCpuAccess;
    if (!texture->CheckCpuData() || texture->CpuData() == nullptr || texture->CpuDataSize() == 0)
        return kValidationNoCpuData;
    return kValidationOk;
}

int32_t TextureBuffer_WriteAll(TextureBase* texture, const void* data, int64_t byteCount) {
    if (const int32_t kind = TextureBuffer_CheckWhole(texture); kind != kValidationOk) return kind;
    // The data must cover the entire copy, with all mips of all elements in the order they are
    // stored, because no part of it can be left out.
    if (data == nullptr || byteCount < 0 || uint64_t(byteCount) != texture->CpuDataSize())
        return kValidationSourceTooSmall;
    std::memcpy(texture->CpuData(), data, size_t(byteCount));
    ++texture->contentVersion;
    return kValidationOk;
}

int32_t TextureBuffer_ReadAll(const TextureBase* texture, void* out, int64_t capacity) {
    if (const int32_t kind = TextureBuffer_CheckWhole(texture); kind != kValidationOk) return kind;
    // The capacity must hold the entire copy; there is no partial read, and nothing is written
    // when it is too small.
    if (out == nullptr || capacity < 0 || uint64_t(capacity) < texture->CpuDataSize()) return kValidationOutOfBounds;
    std::memcpy(out, texture->CpuData(), size_t(texture->CpuDataSize()));
    return kValidationOk;
}

// Copies a rectangle of the device's target into one mip of the CPU copy. The device is asked
// twice, first for the target's size and then for its bytes. The rectangle is clipped, converted
// to float colours, turned over if rows count from the bottom, and written like any other region.
int32_t Texture_ReadTargetPixels(TextureBase* texture, int32_t mip, int32_t x, int32_t y, int32_t width,
                                 int32_t height, int32_t destinationX, int32_t destinationY, bool fromBottom,
                                 bool updateLevels, int32_t element) {
    LevelImage level;
    if (const int32_t kind = LocateLevel(texture, mip, element, &level); kind != kValidationOk) return kind;
    GraphicsDevice* device = GetGraphicsDevice();
    DeviceTargetBytes target;
    if (device == nullptr || !device->ReadTargetBytes(0, &target) || target.width <= 0 || target.height <= 0 ||
        target.rowPitch <= 0)
        return kValidationNoCpuData;
    // Clip to the target; what is cut off the rectangle's near sides moves
    // the destination with it.
    int64_t x0 = x, y0 = y, x1 = int64_t(x) + std::max(width, 0), y1 = int64_t(y) + std::max(height, 0);
    // With x = -3, width 10 and destinationX 5, three columns are cut off: x0 becomes 0, x1 is 7
    // and dx is 8. All of this is in 64 bits, so sums near the int32 limits do not overflow.
    int64_t dx = destinationX, dy = destinationY;
    if (x0 < 0) dx -= x0, x0 = 0;
    if (y0 < 0) dy -= y0, y0 = 0;
    x1 = std::min<int64_t>(x1, target.width);
    y1 = std::min<int64_t>(y1, target.height);
    if (x1 <= x0 || y1 <= y0) return kValidationNoCpuData;
    // Clipping can only raise dx and dy above the caller's values, so the upper limit is the one
    // to test before they are narrowed below.
    if (dx > INT32_MAX || dy > INT32_MAX) return kValidationOutOfBounds;
    std::vector<uint8_t> bytes(size_t(target.rowPitch) * size_t(target.height));
    target.bytes = bytes.data();
    target.capacity = bytes.size();
    const int32_t pitch = target.rowPitch, targetHeight = target.height;
    // The buffer was sized from the first answer, so a target whose pitch or height has changed
    // since is refused rather than read with the wrong layout.
    if (!device->ReadTargetBytes(0, &target) || target.rowPitch != pitch || target.height != targetHeight)
        return kValidationNoCpuData;
    const int32_t w = int32_t(x1 - x0), h = int32_t(y1 - y0);
    // Rows counted from the bottom are the top-first rows from height - y1.
    const int32_t top = fromBottom ? int32_t(target.height - y1) : int32_t(y0);
    std::vector<ColorF> colors(size_t(w) * size_t(h));
    if (Image_ReadRegionFloat(bytes.data(), target.width, target.height, target.format, int32_t(x0), top, w, h,
                              colors.data()) != kValidationOk)
        return kValidationNoCpuData;
    // With a target height of 100 and rows 10 to 30 from the bottom, top is 70, and rows 70 to 89
    // were read top first. Swapping the first row with the last, and so on inwards, puts the
    // bottom row first; with an odd h the middle row stays where it is.
    if (fromBottom)
        for (int32_t row = 0; row < h / 2; ++row)
            std::swap_ranges(colors.begin() + ptrdiff_t(row) * w, colors.begin() + ptrdiff_t(row + 1) * w,
                             colors.begin() + ptrdiff_t(h - 1 - row) * w);
    // The destination rectangle is checked here against the level. It is not clipped, and dx or dy
    // may still be negative if the caller's destination was.
    const int32_t kind = ValidatePixelRegion(level.pixels, level.width, level.height, level.format, int32_t(dx),
                                             int32_t(dy), w, h, int64_t(colors.size()), colors.data());
    if (kind != kValidationOk) return kind;
    ++texture->contentVersion;
    const bool plain = (TextureFormatTable_Entry(level.format).flags & kFormatFlagCompressed) == 0;
    // The chain is built from level.pixels, which is the top level only when mip is 0. Just the
    // chosen element's chain is rebuilt; in all other cases the smaller mips keep their old
    // content.
    if (updateLevels && mip == 0 && texture->mipCount > 1 && plain)
        GenerateMipChain(level.pixels, level.width, level.height, level.depth, texture->mipCount, level.format);
    return kValidationOk;
}

}  // namespace orrery
