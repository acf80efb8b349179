#include "image/image_blit.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <utility>

#include "image/conversion_chain.h"
#include "image/image_scaler.h"
#include "image/pixel_converter_matrix.h"
#include "image/texture_format_descriptor.h"
#include "image/texture_format_table.h"

namespace orrery {

namespace {

// Bytes per pixel of a format's descriptor; a format without a descriptor of
// its own (the alpha-only layout) falls back to the table's unit size, so its
// rows are still copied and placed.
uint64_t BlitPixelBytes(uint32_t code) {
    const uint32_t bytes = FormatDescriptor_PixelBytes(code);
    return bytes != 0 ? bytes : TextureFormat_PixelBytes(code);
}

}  // namespace

void BlitImage(const ImageDesc& src, const ImageDesc& dst, uint32_t mode) {
    PixelConverters_InitOnce();
    if (ImageDesc_IsEmpty(src) || ImageDesc_IsEmpty(dst)) return;
    const bool sizesDiffer = src.width != dst.width || src.height != dst.height;
    if (sizesDiffer && (mode == kImageScaleNearest || mode == kImageScaleBilinear)) {
        if (TextureFormat_IsFloat(dst.format) || TextureFormat_IsFloat(src.format))
            ScaleFloatFormatImage(src, dst);
        else
            ConvertImagePixels(src, dst, mode);
        return;
    }
    if (src.format != dst.format) {
        ConvertImageOrReport(src, dst);
        return;
    }
    const size_t rowBytes =
        BlitPixelBytes(dst.format) * static_cast<uint64_t>(std::min(src.width, dst.width));
    const int32_t rows = std::min(src.height, dst.height);
    if (rowBytes == 0 || rows <= 0) return;
    // A view into the same pixels (a part of an image moved within it) needs
    // memmove's order; separate images, the common case, copy each row at
    // memcpy's speed, and tightly packed ones in one copy.
    const auto span = [&](const uint8_t* pixels, int64_t pitch) {
        const uint8_t* first = pixels + std::min<int64_t>(0, (rows - 1) * pitch);
        const uint8_t* last = pixels + std::max<int64_t>(0, (rows - 1) * pitch) + rowBytes;
        return std::pair{first, last};
    };
    const auto [srcFirst, srcLast] = span(src.pixels, src.rowPitch);
    const auto [dstFirst, dstLast] = span(dst.pixels, dst.rowPitch);
    const bool apart = std::less<const uint8_t*>()(srcLast, dstFirst + 1) ||
                       std::less<const uint8_t*>()(dstLast, srcFirst + 1);
    if (!apart) {
        for (int64_t y = 0; y < rows; ++y)
            std::memmove(dst.pixels + y * dst.rowPitch, src.pixels + y * src.rowPitch, rowBytes);
        return;
    }
    if (src.rowPitch == dst.rowPitch && static_cast<uint64_t>(src.rowPitch) == rowBytes) {
        std::memcpy(dst.pixels, src.pixels, rowBytes * static_cast<size_t>(rows));
        return;
    }
    for (int64_t y = 0; y < rows; ++y)
        std::memcpy(dst.pixels + y * dst.rowPitch, src.pixels + y * src.rowPitch, rowBytes);
}

void BlitImageRect(const ImageDesc& src, const ImageDesc& dst, int32_t x, int32_t y) {
    if (ImageDesc_IsEmpty(src) || ImageDesc_IsEmpty(dst)) return;
    // In 64 bits: x + width must not wrap.
    const int64_t left = std::max<int64_t>(x, 0);
    const int64_t top = std::max<int64_t>(y, 0);
    const int64_t w = std::min<int64_t>(int64_t{x} + src.width, dst.width) - left;
    const int64_t h = std::min<int64_t>(int64_t{y} + src.height, dst.height) - top;
    if (w <= 0 || h <= 0) return;
    const ImageDesc dstView{
        TextureFormatTable_Entry(dst.format).storageFormat, static_cast<int32_t>(w), static_cast<int32_t>(h),
        dst.rowPitch,
        dst.pixels + top * dst.rowPitch + left * static_cast<int64_t>(BlitPixelBytes(dst.format))};
    const ImageDesc srcView{TextureFormatTable_Entry(src.format).storageFormat, static_cast<int32_t>(w),
                            static_cast<int32_t>(h), src.rowPitch,
                            src.pixels + (top - y) * src.rowPitch +
                                (left - x) * static_cast<int64_t>(BlitPixelBytes(src.format))};
    BlitImage(srcView, dstView, kImageScaleNone);
}

}  // namespace orrery
