/*
 * Copies, clears, flips, pads and converts pixels through plain descriptions of format, size, row
 * pitch and pointer. The functions check their input first and return early, then leave format
 * conversion to the blit and fill helpers; flipping and padding move raw bytes themselves. The row
 * transfers wrap bare pointers in temporary descriptions so that they can share the same blit.
 * Only Image_AssignConvertedRGB replaces an image's buffer; the others write through memory the
 * caller provides.
 */
#include "image/owned_image.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "image/format_channel_width.h"
#include "image/image_blit.h"
#include "image/image_fill.h"
#include "image/image_services.h"
#include "image/image_size.h"
#include "image/texture_format_table.h"

namespace orrery {

namespace {

// These must agree with the codes that ImageDesc carries in its format field.
constexpr uint32_t kRGB8 = 7;
constexpr uint32_t kRGBA8 = 8;
constexpr uint32_t kR16 = 21;
constexpr uint32_t kRGB9E5 = 73;

bool HasPixels(const ImageDesc& image) { return !ImageDesc_IsEmpty(image); }

uint32_t PixelBytes(uint32_t format) { return TextureFormat_PixelBytes(format); }

}  // namespace

// The result is built in a separate buffer and the old one is freed last, so source may describe
// the image's own pixels. If the allocation yields no pixels, the old ones are still given up and
// the image ends without a buffer.
void Image_AssignConvertedRGB(OwnedImage* image, int32_t width, int32_t height, const ImageDesc& source) {
    OwnedImage converted{};
    converted.label = image->label;
    Image_Allocate(&converted, width, height, kRGB8);
    if (converted.desc.pixels != nullptr && HasPixels(source) &&
        TextureFormat_AreConvertible(source.format, converted.desc.format))
        BlitImage(source, converted.desc, 0);
    Image_FreePixels(image);
    // Copying the description hands the new buffer to image, so converted must not be freed as
    // well.
    image->desc = converted.desc;
}

// The view shares the image's memory and row pitch and owns nothing, so it must not outlive the
// pixels. It carries the storage code of the format rather than the format itself.
ImageDesc* ImageDesc_SubRect(const ImageDesc& image, ImageDesc* out, int32_t x, int32_t y, int32_t width,
                             int32_t height) {
    const uint32_t storage = TextureFormat_StorageCode(image.format);
    if (image.pixels == nullptr) {
        *out = ImageDesc{storage, 0, 0, 0, nullptr};
        return out;
    }
    // The arithmetic is done in 64 bits because cx + width could overflow 32 bits for a very large
    // width.
    const int64_t cx = std::clamp<int64_t>(x, 0, std::max(image.width, 0));
    const int64_t cy = std::clamp<int64_t>(y, 0, std::max(image.height, 0));
    // The outer max turns a negative width into an empty view.
    const int64_t w = std::max<int64_t>(std::min<int64_t>(cx + width, image.width) - cx, 0);
    const int64_t h = std::max<int64_t>(std::min<int64_t>(cy + height, image.height) - cy, 0);
    *out =
        ImageDesc{storage, static_cast<int32_t>(w), static_cast<int32_t>(h), image.rowPitch,
                  image.pixels + cy * image.rowPitch + cx * static_cast<int64_t>(PixelBytes(image.format))};
    return out;
}

void Image_BlitAt(const ImageDesc& destination, int32_t x, int32_t y, const ImageDesc& source) {
    if (!HasPixels(destination) || !HasPixels(source)) return;
    if (!TextureFormat_AreConvertible(source.format, destination.format)) return;
    // BlitImageRect takes the offset; at the origin BlitImage is called with mode 0.
    if (x != 0 || y != 0)
        BlitImageRect(source, destination, x, y);
    else
        BlitImage(source, destination, 0);
}

// Away from the origin the mode is not looked at: mode 7 still copies at (5, 0) but does nothing
// at (0, 0).
void Image_BlitAtWithMode(const ImageDesc& destination, int32_t x, int32_t y, const ImageDesc& source,
                          uint32_t mode, bool useStorageCode) {
    ImageDesc src = source;
    // The change is made on a local copy and before the convertibility check, so the check judges
    // the storage code and the caller's description stays as it was.
    if (useStorageCode) src.format = TextureFormat_StorageCode(src.format);
    if (!HasPixels(destination) || !HasPixels(src)) return;
    if (!TextureFormat_AreConvertible(src.format, destination.format)) return;
    if (x != 0 || y != 0)
        BlitImageRect(src, destination, x, y);
    else if (mode <= 2)
        BlitImage(src, destination, mode);
}

void Image_ClearToColor(const ImageDesc& image, const ColorF& color) {
    if (!HasPixels(image)) return;
    // These formats receive the float colour itself, so values outside 0 to 1 reach the fill. The
    // remaining formats get a colour already reduced to bytes, where 0.5 becomes 128.
    if (FormatHas16BitChannels(image.format) || FormatHas32BitChannels(image.format) ||
        image.format == kRGB9E5) {
        Image_FillChannelsWithColor(image, color);
        return;
    }
    const ColorBytes bytes{{UnitFloatToByte(color.r), UnitFloatToByte(color.g), UnitFloatToByte(color.b),
                            UnitFloatToByte(color.a)}};
    Image_FillWithColor(image, bytes);
}

// Rows are swapped in pairs from the outside in through a one-row scratch buffer. With an odd
// height the middle row stays where it is: of three rows, 0 and 2 change places and 1 is
// untouched.
void Image_FlipVertical(const ImageDesc& image) {
    if (!HasPixels(image) || image.height < 2) return;
    const uint32_t pixelBytes = PixelBytes(image.format);
    const bool wideComponents = FormatHas16BitChannels(image.format) || FormatHas32BitChannels(image.format);
    const bool plainSize = pixelBytes == 1 || pixelBytes == 2 || pixelBytes == 3 || pixelBytes == 4 ||
                           pixelBytes == 6 || pixelBytes == 8;
    // A pixel size outside the list, with components that are not wide, leaves the image
    // unchanged.
    if (!wideComponents && !plainSize) return;
    // Only the pixels of a row are moved; bytes between the row's end and the pitch keep their
    // place.
    const size_t rowBytes = static_cast<size_t>(image.width) * pixelBytes;
    std::vector<uint8_t> scratch(rowBytes);
    for (int32_t top = 0, bottom = image.height - 1; top < bottom; ++top, --bottom) {
        uint8_t* a = image.pixels + static_cast<int64_t>(top) * image.rowPitch;
        uint8_t* b = image.pixels + static_cast<int64_t>(bottom) * image.rowPitch;
        std::memcpy(scratch.data(), a, rowBytes);
        std::memcpy(a, b, rowBytes);
        std::memcpy(b, scratch.data(), rowBytes);
    }
}

void Image_PadEdges(const ImageDesc& image, int32_t usedWidth, int32_t usedHeight) {
    // A used size of zero has no last column or row to repeat, and uw - 1 would index before the
    // row.
    if (!HasPixels(image) || usedWidth <= 0 || usedHeight <= 0) return;
    const size_t p = PixelBytes(TextureFormat_StorageCode(image.format));
    if (p == 0) return;
    // A used size larger than the image is cut to it, which makes the matching loop below do
    // nothing.
    const int32_t uw = std::min(usedWidth, image.width);
    const int32_t uh = std::min(usedHeight, image.height);
    if (uw < image.width) {
        // Only the used rows are widened here; the rows below them are overwritten whole in the
        // next step.
        for (int32_t y = 0; y < uh; ++y) {
            uint8_t* row = image.pixels + static_cast<int64_t>(y) * image.rowPitch;
            for (int32_t x = uw; x < image.width; ++x) std::memcpy(row + x * p, row + (uw - 1) * p, p);
        }
    }
    if (uh < image.height) {
        // This row has already been widened, so copying its full width also fills the bottom right
        // corner. Swapping the two steps would copy unpadded pixels there.
        const uint8_t* last = image.pixels + static_cast<int64_t>(uh - 1) * image.rowPitch;
        for (int32_t y = uh; y < image.height; ++y)
            std::memcpy(image.pixels + static_cast<int64_t>(y) * image.rowPitch, last,
                        static_cast<size_t>(image.width) * p);
    }
}

// RGBA8 needs no conversion and is moved directly; memmove allows the two rows to overlap, and
// identical pointers need no work at all. Another format goes through a blit between two images
// one row high.
void Image_WriteRowFromRGBA8(uint8_t* destination, uint32_t format, const Color8* source, int32_t count) {
    if (destination == nullptr || source == nullptr || count <= 0) return;
    if (format == kRGBA8) {
        if (static_cast<const void*>(destination) != static_cast<const void*>(source))
            std::memmove(destination, source, static_cast<size_t>(count) * 4);
        return;
    }
    if (!TextureFormat_AreConvertible(kRGBA8, format)) return;
    // ImageDesc holds a mutable pointer, so const is cast away; this description is passed only as
    // the blit's source.
    const ImageDesc src{kRGBA8, count, 1, count * 4, reinterpret_cast<uint8_t*>(const_cast<Color8*>(source))};
    const ImageDesc dst{TextureFormat_StorageCode(format), count, 1,
                        static_cast<int32_t>(ImageRowPitch(count, format)), destination};
    BlitImage(src, dst, 0);
}

void Image_ReadRowsToRGBA8(const uint8_t* source, uint32_t format, Color8* destination, int32_t width,
                           int32_t height, int32_t destinationPitch) {
    if (source == nullptr || destination == nullptr || width <= 0 || height <= 0) return;
    // The source pitch is derived from width and format, so the source rows must be laid out that
    // way. Only the destination takes a pitch from the caller, in bytes.
    const int64_t srcPitch = ImageRowPitch(width, format);
    // R16 is handled before the convertibility check, so it does not depend on that check's
    // answer.
    if (TextureFormat_StorageCode(format) == kR16) {
        for (int32_t y = 0; y < height; ++y) {
            const uint8_t* in = source + y * srcPitch;
            auto* out = reinterpret_cast<Color8*>(reinterpret_cast<uint8_t*>(destination) +
                                                  static_cast<int64_t>(y) * destinationPitch);
            for (int32_t x = 0; x < width; ++x) {
                // The second byte is the high half of a little-endian value, and the low half is
                // dropped: 0x12AB becomes grey 0x12.
                const uint8_t g = in[2 * x + 1];
                out[x] = Color8{g, g, g, 255};
            }
        }
        return;
    }
    if (!TextureFormat_AreConvertible(format, kRGBA8)) return;
    const ImageDesc src{TextureFormat_StorageCode(format), width, height, static_cast<int32_t>(srcPitch),
                        const_cast<uint8_t*>(source)};
    const ImageDesc dst{kRGBA8, width, height, destinationPitch, reinterpret_cast<uint8_t*>(destination)};
    BlitImage(src, dst, 0);
}

ColorF* DefaultColorForKind(ColorF* out, int32_t kind, bool convert) {
    static constexpr ColorF kColors[9] = {
        {1.0f, 1.0f, 1.0f, 1.0f},  // 1 white
        {0.0f, 0.0f, 0.0f, 1.0f},  // 2 black
        {0.5f, 0.5f, 0.5f, 0.5f},  // 3 grey
        {0.5f, 0.5f, 1.0f, 0.5f},  // 4 flat normal
        {0.0f, 0.0f, 0.0f, 0.0f},  // 5 transparent
        {1.0f, 0.5f, 0.5f, 0.5f},  // 6 packed normal
        {0.5f, 0.5f, 0.5f, 1.0f},  // 7 mid grey, opaque
        {1.0f, 0.0f, 1.0f, 1.0f},  // 8 magenta (missing)
        {0.2f, 0.2f, 0.2f, 1.0f},  // 9 dark
    };
    // An unknown kind returns before the conversion below, so convert has no effect on the
    // fallback.
    if (kind < 1 || kind > 9) {
        *out = ColorF{1.0f, 0.0f, 1.0f, 1.0f};
        return out;
    }
    *out = kColors[kind - 1];
    // Kinds 3, 4, 6 and 8 are in neither list and keep their table values; green, blue and alpha
    // are not converted for the other kinds either.
    if (convert) {
        if (kind == 1 || kind == 7) out->r = Srgb_ToLinear(out->r);
        if (kind == 2 || kind == 5 || kind == 9) out->r = Srgb_FromLinear(out->r);
    }
    return out;
}

}  // namespace orrery
