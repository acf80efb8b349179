// Decoding image files held in memory (PNG, JPEG, TGA, BMP and the other
// common formats) into 8-bit RGBA rows, top row first.
#pragma once

#include <cstdint>
#include <vector>

namespace orrery {

struct DecodedImageRgba8 {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint8_t> pixels;  // width × height × 4 bytes
};

// False, out untouched, for null or empty data, data that is no image file
// the decoder knows, an uncompressed file shorter than the pixels its header
// declares, a JPEG defining a Huffman table of more than 256 symbols, a file
// the decoder finds damaged part way (its codes do not match its own
// tables), or an image of more than 2^31 bytes decoded.
bool ImageFile_DecodeRgba8(const uint8_t* data, int64_t byteCount, DecodedImageRgba8* out);

}  // namespace orrery
