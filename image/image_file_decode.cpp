#include "image/image_file_decode.h"

#include <stb_image.h>

#include <climits>
#include <cstring>

namespace orrery {

namespace {

uint32_t Le16(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8; }
uint32_t Le32(const uint8_t* p) { return Le16(p) | Le16(p + 2) << 16; }

// Bytes an uncompressed image file must hold to carry every pixel its header
// declares: the decoder fills a short file's missing pixels with zeros and
// reports success, so a file cut short would load as a silently damaged
// image. 0 for a compressed or unknown file, whose decoder sees the end
// itself.
uint64_t UncompressedFileBytes(const uint8_t* data, uint64_t size) {
    if (size >= 30 && data[0] == 'B' && data[1] == 'M') {
        const uint32_t headerBytes = Le32(data + 14);
        uint64_t width = 0, height = 0, bitsPerPixel = 0, compression = 0;
        if (headerBytes == 12) {
            width = Le16(data + 18);
            height = Le16(data + 20);
            bitsPerPixel = Le16(data + 24);
        } else if (size >= 34) {
            const int32_t w = int32_t(Le32(data + 18));
            const int32_t h = int32_t(Le32(data + 22));
            width = w < 0 ? 0 : uint64_t(w);
            height = h < 0 ? uint64_t(-int64_t(h)) : uint64_t(h);
            bitsPerPixel = Le16(data + 28);
            compression = Le32(data + 30);
        }
        // Plain rows (0) and rows with channel masks (3) are stored whole.
        if (compression != 0 && compression != 3) return 0;
        const uint64_t rowBytes = (width * bitsPerPixel + 31) / 32 * 4;
        return uint64_t(Le32(data + 10)) + rowBytes * height;
    }
    if (size >= 18 && (data[2] == 1 || data[2] == 2 || data[2] == 3) && data[1] <= 1) {
        const uint64_t paletteBytes = data[1] == 1 ? uint64_t(Le16(data + 5)) * ((data[7] + 7u) / 8) : 0;
        const uint64_t pixelBytes = uint64_t(Le16(data + 12)) * Le16(data + 14) * ((data[16] + 7u) / 8);
        return 18 + uint64_t(data[0]) + paletteBytes + pixelBytes;
    }
    if (size >= 3 && data[0] == 'P' && (data[1] == '5' || data[1] == '6')) {
        // Three numbers (width, height, largest value) separated by white
        // space and comments, then one white-space byte before the pixels.
        uint64_t at = 2, values[3] = {};
        for (uint64_t& value : values) {
            while (at < size && (data[at] == '#' || std::strchr(" \t\r\n\v\f", data[at]) != nullptr)) {
                if (data[at] == '#')
                    while (at < size && data[at] != '\n' && data[at] != '\r') ++at;
                else
                    ++at;
            }
            if (at >= size || data[at] < '0' || data[at] > '9') return 0;
            while (at < size && data[at] >= '0' && data[at] <= '9' && value < (uint64_t{1} << 32))
                value = value * 10 + uint64_t(data[at++] - '0');
        }
        const uint64_t channels = data[1] == '6' ? 3 : 1;
        return at + 1 + values[0] * values[1] * channels * (values[2] > 255 ? 2 : 1);
    }
    return 0;
}

}  // namespace

// The largest side a texture takes on a device: a file declaring more is
// refused before its pixels are decoded (they would be gigabytes).
constexpr int kLargestImageSide = 16384;

bool ImageFile_DecodeRgba8(const uint8_t* data, int64_t byteCount, DecodedImageRgba8* out) {
    if (data == nullptr || byteCount <= 0 || byteCount > INT_MAX || out == nullptr) return false;
    int width = 0, height = 0, channels = 0;
    // The header first, so an image too large to hold is refused before
    // anything is decoded.
    if (stbi_info_from_memory(data, int(byteCount), &width, &height, &channels) == 0) return false;
    if (width <= 0 || height <= 0 || width > kLargestImageSide || height > kLargestImageSide) return false;
    if (UncompressedFileBytes(data, uint64_t(byteCount)) > uint64_t(byteCount)) return false;
    stbi_uc* pixels = stbi_load_from_memory(data, int(byteCount), &width, &height, &channels, 4);
    if (pixels == nullptr) return false;
    out->width = width;
    out->height = height;
    out->pixels.assign(pixels, pixels + size_t(width) * size_t(height) * 4);
    stbi_image_free(pixels);
    return true;
}

}  // namespace orrery
