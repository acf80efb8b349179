#include "image/image_file_decode.h"

#include <stb_image.h>

#include <climits>
#include <cstring>

namespace orrery {

bool ImageFile_DecodeRgba8(const uint8_t* data, int64_t byteCount, DecodedImageRgba8* out) {
    if (data == nullptr || byteCount <= 0 || byteCount > INT_MAX || out == nullptr) return false;
    int width = 0, height = 0, channels = 0;
    // The header first, so an image too large to hold is refused before
    // anything is decoded.
    if (stbi_info_from_memory(data, int(byteCount), &width, &height, &channels) == 0) return false;
    if (width <= 0 || height <= 0 || uint64_t(width) * uint64_t(height) * 4 > (uint64_t{1} << 31)) return false;
    stbi_uc* pixels = stbi_load_from_memory(data, int(byteCount), &width, &height, &channels, 4);
    if (pixels == nullptr) return false;
    out->width = width;
    out->height = height;
    out->pixels.assign(pixels, pixels + size_t(width) * size_t(height) * 4);
    stbi_image_free(pixels);
    return true;
}

}  // namespace orrery
