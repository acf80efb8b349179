// Block decoders over arbitrary bytes: the first two bytes pick the format,
// the decoded format and the size, the rest are the blocks (possibly too few).
#include <cstddef>
#include <cstdint>
#include <vector>

#include "image/block_decode.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    static const uint32_t kFormats[] = {96,  97,  98,  99,  100, 101, 102, 103,
                                        104, 105, 106, 107, 108, 109, 110, 8};
    // Bytes, halves or floats out (only BC6H tells them apart).
    static const uint32_t kDecoded[] = {8, 48, 52, 8};
    const uint32_t format = kFormats[data[0] & 15];
    const uint32_t decoded = kDecoded[(data[0] >> 4) & 3];
    const int32_t width = 1 + (data[1] & 15);
    const int32_t height = 1 + (data[1] >> 4);
    const int32_t rowLength = ((width + 3) / 4) * 4;
    // Room for the widest output (four floats a pixel) whatever the format.
    std::vector<uint32_t> out(static_cast<size_t>(rowLength) * static_cast<size_t>((height + 3) / 4) * 4 * 4);
    orrery::DecodeBlockImage(format, decoded, width, height, data + 2, size - 2, rowLength, out.data());
    return 0;
}
