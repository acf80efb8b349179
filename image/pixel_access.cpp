/*
 * Reads, samples and writes pixels of images held as raw bytes, with colours as floats or bytes.
 * Uncompressed pixels are addressed directly by pitch and pixel size, while compressed ones are
 * first decoded by DecodeBlocksForRegion into a temporary buffer that its caller must release with
 * DecodedRegion_Free. The samplers blend groups of four texels, fetched together where possible
 * and otherwise one by one. Pixel and sampling functions wrap or clamp coordinates that fall
 * outside the image; the rectangle functions reject them with a status instead.
 */
#include "image/pixel_access.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <type_traits>

#include "image/block_decode.h"
#include "image/image_blit.h"
#include "image/image_services.h"
#include "image/image_size.h"
#include "image/owned_image.h"
#include "image/texture_format_table.h"
#include "services/logging/format_string.h"
#include "services/logging/log_report.h"

namespace orrery {

namespace {

constexpr uint32_t kRGBA8 = 8;
constexpr uint32_t kRGBA32F = 52;
constexpr uint32_t kAlpha8 = 54;
// Allocation and release of a decode buffer both pass this label and have to stay in step.
constexpr uint16_t kDecodeLabel = 1;
constexpr float kByteScale = 255.0f;
constexpr ColorF kWhite{1.0f, 1.0f, 1.0f, 1.0f};

// The read and sampling functions turn away compressed formats outside this range before decoding.
// DecodeBlocksForRegion does not apply this test itself, so calling it directly admits further
// formats.
bool IsDecodable(uint32_t format) { return format >= 96 && format <= 109; }
// For these formats DecodeBlocksForRegion starts at the image origin, whatever rectangle was asked
// for.
bool IsLowBitFamily(uint32_t format) { return format >= 110 && format <= 117; }
// Signed BC4 and BC5 decode to floats so that reads keep negative values.
bool DecodesToFloat(uint32_t format) {
    // The answer fixes the texel size of the decode buffer, 16 bytes for floats or 4 for bytes,
    // and readers must index it by the same choice.
    return format == 103 || format == 105 || format == 106 || format == 107 || (format >= 145 && format <= 150);
}

// The caller passes its own line number, so the log points to the operation that failed and not to
// this helper.
void LogFormat(const char* what, uint32_t format, int line) {
    std::string text;
    FormatString(text, "%s: texture format %u is not supported", what, format);
    LogReport_Simple(text.c_str(), __FILE__, line);
}

// Coordinates must already lie inside the image, since nothing is checked here.
const uint8_t* PixelAt(const uint8_t* pixels, int32_t width, uint32_t format, int32_t x, int32_t y) {
    return pixels + static_cast<int64_t>(y) * ImageRowPitch(width, format) +
           static_cast<int64_t>(x) * TextureFormat_PixelBytes(TextureFormat_StorageCode(format));
}

// An empty rectangle is reported ahead of one that lies outside, and kPixelRegionDone stands for a
// valid one. The edges are summed in 64 bits, so x = 2147483647 with w = 1 is found to be outside
// instead of wrapping to a negative number.
int32_t CheckRegion(int32_t width, int32_t height, int32_t x, int32_t y, int32_t w, int32_t h) {
    if (w < 1 || h < 1) return kPixelRegionEmpty;
    const int64_t right = int64_t{x} + w, bottom = int64_t{y} + h;
    if (x < 0 || y < 0 || right < 0 || bottom < 0 || right > width || bottom > height)
        return kPixelRegionOutside;
    return kPixelRegionDone;
}

ColorF Lerp(const ColorF& a, const ColorF& b, float t) {
    return ColorF{a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

// Four texels (x0, y0), (x0 + 1, y0), (x0, y0 + 1), (x0 + 1, y0 + 1) of one slice.
void FetchQuad(ColorF texel[4], const uint8_t* pixels, int32_t width, int32_t height, uint32_t format,
               bool clampX, bool clampY, int32_t x0, int32_t y0) {
    // Each coordinate is wrapped on its own. With width 4 and x0 = 3 the right neighbour is column
    // 0 when repeating and column 3 again when clamping.
    const int32_t xs[2] = {WrapCoordinate(x0, width, clampX), WrapCoordinate(x0 + 1, width, clampX)};
    const int32_t ys[2] = {WrapCoordinate(y0, height, clampY), WrapCoordinate(y0 + 1, height, clampY)};
    // Reading the four texels as one rectangle decodes their blocks once instead of once per
    // texel. That works only if they are still neighbours after wrapping; across a seam, or when
    // the read fails, the loop below takes over.
    if (TextureFormat_IsCompressed(format) && xs[1] == xs[0] + 1 && ys[1] == ys[0] + 1 &&
        Image_ReadRegionFloat(pixels, width, height, format, xs[0], ys[0], 2, 2, texel) == kPixelRegionDone)
        return;
    // The low bit of i picks the column and the high bit the row, the order BlendQuad relies on.
    for (int i = 0; i < 4; ++i)
        Image_GetPixel(&texel[i], pixels, width, height, format, clampX, clampY, xs[i & 1], ys[i >> 1]);
}

ColorF BlendQuad(const ColorF texel[4], float fx, float fy) {
    // Blends along x within each row first, then between the two rows along y.
    return Lerp(Lerp(texel[0], texel[1], fx), Lerp(texel[2], texel[3], fx), fy);
}

// Shared body of the float and byte readers, with Out choosing the result type at compile time.
// Compressed data is decoded and copied out, kAlpha8 is decoded pixel by pixel, and the rest goes
// through a blit. The output is packed tightly, w colours per row, so out needs room for w × h;
// pixels must not be null.
template <class Out>
int32_t ReadRegion(const uint8_t* pixels, int32_t width, int32_t height, uint32_t format, int32_t x,
                   int32_t y, int32_t w, int32_t h, Out* out) {
    constexpr bool kFloatOut = std::is_same_v<Out, ColorF>;
    const int32_t status = CheckRegion(width, height, x, y, w, h);
    if (status != kPixelRegionDone) return status;
    if (TextureFormat_IsCompressed(format)) {
        if (!IsDecodable(format)) return kPixelRegionBadFormat;
        DecodedRegion region;
        if (!DecodeBlocksForRegion(&region, pixels, width, height, format, x, y, w, h))
            return kPixelRegionBadFormat;
        for (int32_t row = 0; row < h; ++row) {
            for (int32_t col = 0; col < w; ++col) {
                // The decoded area starts on a block boundary, usually before the requested
                // corner. With 4-wide blocks and x = 5 the origin is 4, so the first output column
                // comes from column 1 of the buffer.
                const int64_t at =
                    int64_t{y + row - region.originY} * region.rowLength + (x + col - region.originX);
                Out& dst = out[int64_t{row} * w + col];
                // Both buffer types can feed both output types: floats are reduced by
                // ColorF_ToColor8, and bytes are divided by 255.
                if (region.isFloat) {
                    ColorF f;
                    std::memcpy(&f, region.buffer + at * 16, 16);
                    if constexpr (kFloatOut)
                        dst = f;
                    else
                        ColorF_ToColor8(&dst, f);
                } else {
                    Color8 c;
                    std::memcpy(&c, region.buffer + at * 4, 4);
                    if constexpr (kFloatOut)
                        dst = ColorF{c.r / kByteScale, c.g / kByteScale, c.b / kByteScale, c.a / kByteScale};
                    else
                        dst = c;
                }
            }
        }
        DecodedRegion_Free(&region);
        return kPixelRegionDone;
    }
    const uint32_t storage = TextureFormat_StorageCode(format);
    const int64_t pitch = static_cast<int64_t>(ComputeRowPitch(width, format));
    const uint32_t pixelBytes = TextureFormat_PixelBytes(storage);
    // This format takes one byte per pixel, so x + col serves directly as the byte offset. It is
    // handled ahead of the kind check below and does not depend on it.
    if (storage == kAlpha8) {
        for (int32_t row = 0; row < h; ++row)
            for (int32_t col = 0; col < w; ++col) {
                const uint8_t* p = pixels + int64_t{y + row} * pitch + (x + col);
                if constexpr (kFloatOut)
                    DecodePixel(&out[int64_t{row} * w + col], p, storage);
                else
                    DecodePixelToRGBA8(&out[int64_t{row} * w + col], p, storage);
            }
        return kPixelRegionDone;
    }
    if (!TextureFormat_IsKindA(storage)) return kPixelRegionBadFormat;
    // Describes a window into the image: the pointer moves to the rectangle's corner, while the
    // pitch stays that of the full row so that the next row is found.
    const ImageDesc src{storage, w, h, static_cast<int32_t>(pitch),
                        const_cast<uint8_t*>(pixels) + int64_t{y} * pitch + int64_t{x} * pixelBytes};
    const ImageDesc dst{kFloatOut ? kRGBA32F : kRGBA8, w, h, w * static_cast<int32_t>(sizeof(Out)),
                        reinterpret_cast<uint8_t*>(out)};
    BlitImage(src, dst, 0);
    return kPixelRegionDone;
}

}  // namespace

// With size 4, -1 becomes 3 when repeating and 0 when clamping; 5 becomes 1 or 3.
int32_t WrapCoordinate(int32_t c, int32_t size, bool clamp) {
    if (c >= 0 && c < size) return c;
    // Returning here also keeps the remainders below from dividing by zero.
    if (size <= 0) return 0;
    if (clamp) return c >= 0 ? size - 1 : 0;
    // In C++ the remainder of a negative number is not positive, hence the added size. The outer
    // remainder is for exact multiples: -4 gives 0, then 4, then 0 again.
    return c < 0 ? ((c % size) + size) % size : c % size;
}

// There is no status to test: missing pixels, an empty size, an undecodable format or a failed
// decode all give opaque white. Only the undecodable format is logged here.
ColorF* Image_GetPixel(ColorF* out, const uint8_t* pixels, int32_t width, int32_t height, uint32_t format,
                       bool clampX, bool clampY, int32_t x, int32_t y) {
    if (pixels == nullptr || width <= 0 || height <= 0) {
        *out = kWhite;
        return out;
    }
    x = WrapCoordinate(x, width, clampX);
    y = WrapCoordinate(y, height, clampY);
    if (!TextureFormat_IsCompressed(format)) {
        DecodePixel(out, PixelAt(pixels, width, format, x, y), TextureFormat_StorageCode(format));
        return out;
    }
    if (!IsDecodable(format)) {
        LogFormat("Reading a pixel", format, __LINE__);
        *out = kWhite;
        return out;
    }
    // Even one pixel costs the decoding of a whole block and a temporary buffer, so the rectangle
    // readers suit many neighbouring pixels better.
    DecodedRegion region;
    if (!DecodeBlocksForRegion(&region, pixels, width, height, format, x, y, 1, 1)) {
        *out = kWhite;
        return out;
    }
    const int64_t at = int64_t{y - region.originY} * region.rowLength + (x - region.originX);
    if (region.isFloat) {
        std::memcpy(out, region.buffer + at * 16, 16);
    } else {
        const uint8_t* c = region.buffer + at * 4;
        *out = ColorF{c[0] / kByteScale, c[1] / kByteScale, c[2] / kByteScale, c[3] / kByteScale};
    }
    DecodedRegion_Free(&region);
    return out;
}

void Image_SetPixel(const ImageDesc& image, int32_t x, int32_t y, bool clampX, bool clampY,
                    const ColorF& color) {
    // With a depth of 1, z = 0 is already in range and the clampZ argument makes no difference.
    Image_SetPixel3D(image, 1, x, y, 0, clampX, clampY, true, color);
}

void Image_SetPixel3D(const ImageDesc& image, int32_t depth, int32_t x, int32_t y, int32_t z, bool clampX,
                      bool clampY, bool clampZ, const ColorF& color) {
    // Compressed formats are refused first, so the attempt is logged even for an empty image.
    if (TextureFormat_IsCompressed(image.format)) {
        LogFormat("Writing a pixel", image.format, __LINE__);
        return;
    }
    if (ImageDesc_IsEmpty(image) || depth <= 0) return;
    x = WrapCoordinate(x, image.width, clampX);
    y = WrapCoordinate(y, image.height, clampY);
    z = WrapCoordinate(z, depth, clampZ);
    // The row step comes from width and format, not from image.rowPitch, so the pixels must be
    // laid out with that pitch. Slices follow each other, image.height rows apart.
    const int64_t pitch = ImageRowPitch(image.width, image.format);
    uint8_t* p = image.pixels + int64_t{z} * image.height * pitch + int64_t{y} * pitch +
                 int64_t{x} * TextureFormat_PixelBytes(TextureFormat_StorageCode(image.format));
    EncodePixelFromFloat(p, color, image.format);
}

ColorF* Image_SampleBilinear(ColorF* out, const uint8_t* pixels, int32_t width, int32_t height,
                             uint32_t format, bool clampX, bool clampY, float u, float v) {
    // No half-texel shift is applied, so texel i sits at u = i / width: with width 4, u = 0.5
    // gives 2.0 and returns texel 2 unblended.
    const float fx = u * static_cast<float>(width), fy = v * static_cast<float>(height);
    // Floor is needed for negative positions: -0.25 belongs to texel -1 with fraction 0.75,
    // whereas a plain cast would give 0 and a negative weight.
    const float x0 = std::floor(fx), y0 = std::floor(fy);
    // Checking here logs one message per sample; otherwise the four pixel reads would each log
    // their own.
    if (TextureFormat_IsCompressed(format) && !IsDecodable(format)) {
        LogFormat("Sampling", format, __LINE__);
        *out = kWhite;
        return out;
    }
    ColorF texel[4];
    FetchQuad(texel, pixels, width, height, format, clampX, clampY, static_cast<int32_t>(x0),
              static_cast<int32_t>(y0));
    *out = BlendQuad(texel, fx - x0, fy - y0);
    return out;
}

// Takes a bilinear sample in two neighbouring slices at the same x and y, then blends the two by
// the fraction of the slice position.
ColorF* Image_SampleTrilinear(ColorF* out, const uint8_t* pixels, int32_t width, int32_t height,
                              int32_t depth, uint32_t format, bool clampX, bool clampY, bool clampZ, float u,
                              float v, float w) {
    const float fx = u * static_cast<float>(width), fy = v * static_cast<float>(height);
    const float fz = w * static_cast<float>(depth);
    const float x0 = std::floor(fx), y0 = std::floor(fy), z0 = std::floor(fz);
    if (TextureFormat_IsCompressed(format) && !IsDecodable(format)) {
        LogFormat("Sampling", format, __LINE__);
        *out = kWhite;
        return out;
    }
    // Slices lie back to back, so this size times the slice number gives the start of a slice.
    const uint64_t sliceBytes = ImageByteSize(width, height, format);
    ColorF slices[2];
    for (int s = 0; s < 2; ++s) {
        // The second slice wraps or clamps like a coordinate; with a depth of 1 both passes read
        // the same slice.
        const int32_t z = WrapCoordinate(static_cast<int32_t>(z0) + s, depth, clampZ);
        ColorF texel[4];
        // A null pointer is handed on without an offset, so that Image_GetPixel still recognises
        // it and returns white.
        FetchQuad(texel, pixels == nullptr ? nullptr : pixels + sliceBytes * static_cast<uint64_t>(z), width,
                  height, format, clampX, clampY, static_cast<int32_t>(x0), static_cast<int32_t>(y0));
        slices[s] = BlendQuad(texel, fx - x0, fy - y0);
    }
    *out = Lerp(slices[0], slices[1], fz - z0);
    return out;
}

int32_t Image_ReadRegionFloat(const uint8_t* pixels, int32_t width, int32_t height, uint32_t format,
                              int32_t x, int32_t y, int32_t w, int32_t h, ColorF* out) {
    // The type of out selects the ReadRegion version: ColorF here, Color8 in the byte variant.
    return ReadRegion(pixels, width, height, format, x, y, w, h, out);
}

int32_t Image_ReadRegionRGBA8(const uint8_t* pixels, int32_t width, int32_t height, uint32_t format,
                              int32_t x, int32_t y, int32_t w, int32_t h, Color8* out) {
    return ReadRegion(pixels, width, height, format, x, y, w, h, out);
}

// Besides checking the rectangle, this writes the colours into the image once every check has
// passed. A rejected call leaves the pixels untouched. The colours are expected row by row without
// gaps, w to a row.
int32_t ValidatePixelRegion(uint8_t* pixels, int32_t width, int32_t height, uint32_t format, int32_t x,
                            int32_t y, int32_t w, int32_t h, int64_t colorCount, const ColorF* colors) {
    if (TextureFormat_IsCompressed(format) || !TextureFormat_IsKindA(format)) return kPixelRegionBadFormat;
    if (w <= 0 || h <= 0) return kPixelRegionEmpty;
    // The product is formed in 64 bits, so 70000 × 70000 = 4900000000 is compared correctly and
    // rejected.
    const int64_t count = int64_t{w} * h;
    if (count > std::numeric_limits<int32_t>::max() || count > colorCount) return kPixelRegionColorsTooFew;
    const int32_t status = CheckRegion(width, height, x, y, w, h);
    if (status != kPixelRegionDone) return status;
    const ImageDesc src{kRGBA32F, w, h, w * 16, reinterpret_cast<uint8_t*>(const_cast<ColorF*>(colors))};
    const ImageDesc dst{TextureFormat_StorageCode(format), width, height,
                        static_cast<int32_t>(ImageRowPitch(width, format)), pixels};
    Image_BlitAt(dst, x, y, src);
    return kPixelRegionDone;
}

// Decodes the blocks that cover a rectangle. On success the caller owns the buffer in out and must
// free it; on failure out holds an empty region with nothing to release. A refused rectangle and a
// failed allocation both return false.
bool DecodeBlocksForRegion(DecodedRegion* out, const uint8_t* pixels, int32_t width, int32_t height,
                           uint32_t format, int32_t x, int32_t y, int32_t w, int32_t h) {
    *out = DecodedRegion{};
    // Only block data is decoded, and only blocks of the image: a rectangle
    // reaching outside it would read past the pixels.
    if (!TextureFormat_IsCompressed(format) || CheckRegion(width, height, x, y, w, h) != kPixelRegionDone)
        return false;
    const TextureFormatDescriptor& entry = TextureFormatTable_Entry(format);
    // A block size of zero in the table would otherwise cause a division by zero below.
    const int32_t edge = std::max<int32_t>(entry.blockWidth, 1);
    const int32_t edgeY = std::max<int32_t>(entry.blockHeight, 1);
    int32_t x0, y0, x1, y1;
    if (IsLowBitFamily(format) || (x == 0 && y == 0 && w == width && h == height)) {
        x0 = 0;
        y0 = 0;
        x1 = std::max(width, edge);
        y1 = std::max(height, edgeY);
    } else {
        // The corners move outward to block boundaries: with 4-wide blocks, x = 5 and w = 2 give
        // x0 = 4 and x1 = (10 / 4) × 4 = 8. At the right and bottom this may reach past the
        // image's own size.
        x0 = (x / edge) * edge;
        y0 = (y / edgeY) * edgeY;
        x1 = ((x + w + edge - 1) / edge) * edge;
        y1 = ((y + h + edgeY - 1) / edgeY) * edgeY;
    }
    x1 = std::max(x1, x0 + edge);
    y1 = std::max(y1, y0 + edgeY);
    const bool isFloat = DecodesToFloat(format);
    const uint32_t decoded = isFloat ? kRGBA32F : kRGBA8;
    const int32_t rw = x1 - x0, rh = y1 - y0;
    const uint64_t bytes = ImageByteSize(rw, rh, decoded);
    auto* buffer = static_cast<uint8_t*>(ImageBlock_Allocate(bytes, kDecodeLabel, __FILE__, __LINE__));
    if (buffer == nullptr) return false;
    std::memset(buffer, 0, bytes);  // formats without a decoder read as zero texels
    // The source step uses the full image width, because the block rows are stored for the whole
    // image and not for the rectangle.
    const uint64_t blockRowBytes = ComputeRowPitch(width, format);
    const uint64_t blockBytes = entry.blockBytes;
    const int32_t blocksAcross = rw / edge;
    for (int32_t by = y0 / edgeY; by < y1 / edgeY; ++by) {
        // Source rows count from the top of the image, but buffer rows count from y0, so the two
        // offsets use different row numbers.
        const uint8_t* src = pixels + static_cast<uint64_t>(by) * blockRowBytes +
                             static_cast<uint64_t>(x0 / edge) * blockBytes;
        // A block row fills edgeY texel rows: with a buffer 8 wide, 4-high blocks and byte
        // colours, each step is 4 × 8 × 4 = 128 bytes.
        uint8_t* dst = buffer + static_cast<uint64_t>(by - y0 / edgeY) * edgeY * static_cast<uint64_t>(rw) *
                                    (isFloat ? 16 : 4);
        // Block rows are decoded one at a time, since those of the image may be longer than the
        // part wanted here.
        DecodeBlockImage(format, decoded, rw, edgeY, src, static_cast<size_t>(blocksAcross) * blockBytes, rw,
                         dst);
    }
    *out = DecodedRegion{buffer, edge, rw, isFloat, x0, y0, rh};
    return true;
}

// Clearing the pointer makes a second call do nothing, and a region left empty by a failed decode
// may be passed as well.
void DecodedRegion_Free(DecodedRegion* region) {
    if (region->buffer != nullptr) ImageBlock_Free(region->buffer, kDecodeLabel, __FILE__, __LINE__);
    region->buffer = nullptr;
}

}  // namespace orrery
