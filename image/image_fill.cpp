/*
 * Fills an image with one colour by encoding that colour once as a pixel of the image's format and
 * repeating it over the rows. Byte colours are packed through the format's channel masks. Float
 * colours go either through a one-pixel temporary image and a per-channel fill, or through a small
 * stack buffer copied pixel by pixel. Image_ConvertWithFallback picks between the two float routes
 * and asks Image_ColorFillSupported before taking the second.
 */
#include "image/image_fill.h"

#include <cstring>

#include "image/conversion_chain.h"
#include "image/format_channel_width.h"
#include "image/image_allocate.h"
#include "image/image_services.h"
#include "image/pixel_converter_matrix.h"
#include "image/texture_format_descriptor.h"
#include "image/texture_format_table.h"

namespace orrery {

void Image_FillWithColor(const ImageDesc& image, const ColorBytes& color) {
    if (TextureFormat_IsFloat(image.format)) {
        Image_LogError("A float-channel image cannot be filled with a byte colour", __FILE__, __LINE__);
        return;
    }
    const PixelLayoutDescriptor& d = *TextureFormatDescriptorFor(image.format);
    const FillRowFn fill = FillRowMaskedFor(PixelLayout_PixelBytes(d));
    // The width test must precede the cast to uint64_t below, where a negative width would become
    // an enormous count. Height needs no test, as the row loop does not run for zero or less.
    if (fill == nullptr || image.pixels == nullptr || image.width <= 0) return;
    uint64_t pixel = 0;
    uint64_t maskUnion = 0;
    if (PixelLayout_Is64Bit(d)) {
        uint64_t masks[4];
        // Joins the two halves of each mask: high 0x0000FFFF with low 0 gives 0x0000FFFF00000000.
        for (int k = 0; k < 4; ++k) masks[k] = (uint64_t{d.channelMasksHigh[k]} << 32) | d.channelMasks[k];
        const PackedColor64 packed = PixelLayout_IsSigned(d) ? PackColorByMasks64Signed(color, masks)
                                                             : PackColorByMasks64(color, masks);
        pixel = packed.pixel;
        maskUnion = packed.maskUnion;
    } else {
        const PackedColor32 packed = PixelLayout_IsSigned(d) ? PackColorByMasksSigned(color, d.channelMasks)
                                                             : PackColorByMasks(color, d.channelMasks);
        pixel = packed.pixel;
        maskUnion = packed.maskUnion;
    }
    // The 64-bit y keeps the row offset from overflowing: row 16384 at a pitch of 262144 bytes
    // starts at 2^32.
    for (int64_t y = 0; y < image.height; ++y)
        fill(image.pixels + y * image.rowPitch, static_cast<uint64_t>(image.width), pixel, ~maskUnion);
}

void Image_FillChannelsWithColor(const ImageDesc& image, const ColorRGBAf& color) {
    constexpr uint32_t kRGB9E5 = 73;
    OwnedImage onePixel{};
    onePixel.label = kImageTemporaryLabel;
    if (!Image_Allocate(&onePixel, 1, 1, image.format)) {
        Image_LogError("Out of memory for the colour pixel of an image fill", __FILE__, __LINE__);
        Image_FreePixels(&onePixel);
        return;
    }
    WritePixelFromColor(onePixel.desc.pixels, color, image.format);
    const PixelLayoutDescriptor& d = *TextureFormatDescriptorFor(image.format);
    uint32_t mask = 0;
    // One bit per channel the format really has, placed at its stored index: channels at indices 0
    // and 1 give mask 3.
    for (int k = 0; k < 4; ++k)
        if (PixelLayout_ChannelBits(d, k) != 0) mask |= 1u << PixelLayout_ChannelIndex(d, k);
    if (FormatHas16BitChannels(image.format)) {
        FillChannels16(image, onePixel.desc, mask);
    } else if (FormatHas32BitChannels(image.format)) {
        FillChannels32(image, onePixel.desc, mask);
    } else if (image.format == kRGB9E5) {
        FillChannels32(image, onePixel.desc, 0xFFFFFFFFu);  // whole encoded words
    }
    Image_FreePixels(&onePixel);
}

namespace {
constexpr uint32_t kRGB9E5 = 73;
constexpr uint32_t kRGBA32F = 52;
constexpr uint32_t kMaxPixelBytes = 16;  // the widest pixel of the table

// Must accept the same formats as the branches of Image_FillChannelsWithColor, which writes
// nothing for a format it has no branch for.
bool FillsByChannel(uint32_t format) {
    return FormatHas16BitChannels(format) || FormatHas32BitChannels(format) || format == kRGB9E5;
}
}  // namespace

bool Image_ColorFillSupported(uint32_t format) {
    if (TextureFormat_IsCompressed(format)) return false;
    if (FillsByChannel(format)) return true;
    const uint32_t pixelBytes = TextureFormat_PixelBytes(format);
    if (pixelBytes == 0 || pixelBytes > kMaxPixelBytes) return false;
    if (format == kRGBA32F) return true;
    // The converter matrix has to be filled before a chain is looked up in it.
    PixelConverters_InitOnce();
    ConversionChain chain = ConverterChainFor(kRGBA32F, format);
    const bool convertible = ConversionChain_IsComplete(chain);
    // The chain's buffers are released whether or not it is complete, so the answer is read first.
    ConversionChain_FreeBuffers(&chain);
    return convertible;
}

bool Image_ConvertWithFallback(const ImageDesc& image, const ColorRGBAf& color) {
    if (ImageDesc_IsEmpty(image)) return false;
    if (TextureFormat_IsCompressed(image.format)) {
        Image_LogError("A block-coded image cannot be filled with a colour", __FILE__, __LINE__);
        return false;
    }
    if (FillsByChannel(image.format)) {
        Image_FillChannelsWithColor(image, color);
        return true;
    }
    if (!Image_ColorFillSupported(image.format)) {
        Image_LogError("No conversion from a colour into the image's format", __FILE__, __LINE__);
        return false;
    }
    const uint32_t pixelBytes = TextureFormat_PixelBytes(image.format);
    uint8_t pixel[kMaxPixelBytes] = {};
    WritePixelFromColor(pixel, color, image.format);
    for (int64_t y = 0; y < image.height; ++y) {
        uint8_t* row = image.pixels + y * image.rowPitch;
        // Writes width * pixelBytes bytes a row and leaves padding alone: 3 pixels of 4 bytes at a
        // pitch of 16 keep bytes 12 to 15.
        for (int64_t x = 0; x < image.width; ++x) std::memcpy(row + x * pixelBytes, pixel, pixelBytes);
    }
    return true;
}

}  // namespace orrery
