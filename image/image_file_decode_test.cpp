#include "image/image_file_decode.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace orrery {
namespace {

// An uncompressed 32-bit image file header of the size, rows top first.
std::vector<uint8_t> Header(uint16_t width, uint16_t height) {
    return {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, uint8_t(width & 0xFF), uint8_t(width >> 8), uint8_t(height & 0xFF),
            uint8_t(height >> 8), 32, 0x28};
}

TEST(ImageFileDecode, AnImageTooLargeToHoldIsRefusedFromItsHeader) {
    // 65535 x 65535 texels would need 16 GiB: refused without decoding.
    std::vector<uint8_t> file = Header(65535, 65535);
    file.resize(file.size() + 64, 0xFF);
    DecodedImageRgba8 image;
    image.width = 7;
    EXPECT_FALSE(ImageFile_DecodeRgba8(file.data(), int64_t(file.size()), &image));
    EXPECT_EQ(image.width, 7);  // untouched
    EXPECT_FALSE(ImageFile_DecodeRgba8(file.data(), 0, &image));
    EXPECT_FALSE(ImageFile_DecodeRgba8(nullptr, 64, &image));
    EXPECT_FALSE(ImageFile_DecodeRgba8(file.data(), int64_t{1} << 40, &image));

    std::vector<uint8_t> small = Header(1, 1);
    for (uint8_t byte : {uint8_t{3}, uint8_t{2}, uint8_t{1}, uint8_t{4}}) small.push_back(byte);  // B G R A
    ASSERT_TRUE(ImageFile_DecodeRgba8(small.data(), int64_t(small.size()), &image));
    EXPECT_EQ(image.width, 1);
    EXPECT_EQ(image.height, 1);
    EXPECT_EQ(image.pixels, (std::vector<uint8_t>{1, 2, 3, 4}));
}

}  // namespace
}  // namespace orrery
