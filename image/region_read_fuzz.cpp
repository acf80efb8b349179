// Pixel reads by region over arbitrary texture bytes: the block decode of a
// rectangle, the region reads in bytes and floats, single pixels and samples.
// Byte 0 picks the format, bytes 1-2 the image size (1..64 a side), bytes 3-6
// the rectangle (signed, so it may reach outside), byte 7 the sample
// coordinates; the rest fills the image's pixel memory (zero past the input),
// which is sized exactly as the format gives it, so a read past it is caught.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <algorithm>
#include <vector>

#include "image/image_size.h"
#include "image/pixel_access.h"
#include "image/texture_format_table.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace orrery;
    if (size < 8) return 0;
    // Every format code: the block families the software decoders read,
    // the plain ones, and the ones neither path reads (refused).
    const uint32_t format = data[0] % kTextureFormatCount;
    const int32_t width = 1 + (data[1] & 63);
    const int32_t height = 1 + (data[2] & 63);
    const int32_t x = static_cast<int8_t>(data[3]);
    const int32_t y = static_cast<int8_t>(data[4]);
    const int32_t w = static_cast<int8_t>(data[5]);
    const int32_t h = static_cast<int8_t>(data[6]);
    const float u = static_cast<float>(data[7] & 15) / 7.0f - 0.5f;
    const float v = static_cast<float>(data[7] >> 4) / 7.0f - 0.5f;

    const uint64_t bytes = ImageByteSize(width, height, format);
    if (bytes == 0) return 0;
    std::vector<uint8_t> pixels(bytes, 0);
    std::memcpy(pixels.data(), data + 8, std::min<size_t>(size - 8, pixels.size()));

    DecodedRegion region;
    if (DecodeBlocksForRegion(&region, pixels.data(), width, height, format, x, y, w, h))
        DecodedRegion_Free(&region);

    if (w > 0 && h > 0) {
        std::vector<Color8> bytesOut(static_cast<size_t>(w) * static_cast<size_t>(h));
        std::vector<ColorF> floatsOut(bytesOut.size());
        Image_ReadRegionRGBA8(pixels.data(), width, height, format, x, y, w, h, bytesOut.data());
        Image_ReadRegionFloat(pixels.data(), width, height, format, x, y, w, h, floatsOut.data());
    }
    ColorF colour;
    Image_GetPixel(&colour, pixels.data(), width, height, format, (data[7] & 1) != 0, (data[7] & 2) != 0, x, y);
    Image_SampleBilinear(&colour, pixels.data(), width, height, format, (data[7] & 1) != 0, false, u, v);
    return 0;
}
