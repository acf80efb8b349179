// Image files scripts load from bytes: any bytes decode to whole 8-bit RGBA
// rows of the size the file declares, or are refused with the result left
// untouched, without reading past them.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "image/image_file_decode.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace orrery;
    // An exact-size copy, so a read past the end is caught.
    std::vector<uint8_t> bytes(data, data + size);
    DecodedImageRgba8 image;
    if (ImageFile_DecodeRgba8(bytes.data(), static_cast<int64_t>(bytes.size()), &image)) {
        if (image.width <= 0 || image.height <= 0 ||
            image.pixels.size() != static_cast<size_t>(image.width) * static_cast<size_t>(image.height) * 4)
            std::abort();
    } else if (image.width != 0 || image.height != 0 || !image.pixels.empty()) {
        std::abort();
    }
    return 0;
}
