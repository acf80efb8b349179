/*
 * Turns one float colour into one pixel: the RGBA32F code is copied straight as 16 bytes, and any
 * other code runs as a one-pixel job through its converter chain, whose buffers are freed whether
 * or not the chain was complete.
 */
#include "image/write_pixel_from_color.h"

#include <cstring>

#include "image/conversion_chain.h"
#include "image/pixel_converter_matrix.h"

namespace orrery {

void WritePixelFromColor(uint8_t* dstPixel, const ColorRGBAf& color, uint32_t formatCode) {
    constexpr uint32_t kRGBA32F = 52;
    const float rgba[4] = {color.r, color.g, color.b, color.a};
    if (formatCode == kRGBA32F) {
        std::memcpy(dstPixel, rgba, sizeof rgba);
        return;
    }
    PixelConverters_InitOnce();
    ConversionChain chain = ConverterChainFor(kRGBA32F, formatCode);
    if (ConversionChain_IsComplete(chain)) {
        RowScaleJob job{};
        job.dst = dstPixel;
        job.src = reinterpret_cast<const uint8_t*>(rgba);
        job.srcPixelBytes = sizeof rgba;
        job.count = 1;
        job.srcWidth = 1;
        (void)RunConversionJob(&chain, &job);
    }
    ConversionChain_FreeBuffers(&chain);
}

}  // namespace orrery
