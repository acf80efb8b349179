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
    // A side past the largest a texture takes, however few texels in all.
    std::vector<uint8_t> wide = Header(16385, 1);
    wide.resize(wide.size() + 16385 * 4, 0xFF);
    EXPECT_FALSE(ImageFile_DecodeRgba8(wide.data(), int64_t(wide.size()), &image));
    EXPECT_EQ(image.width, 7);

    std::vector<uint8_t> small = Header(1, 1);
    for (uint8_t byte : {uint8_t{3}, uint8_t{2}, uint8_t{1}, uint8_t{4}}) small.push_back(byte);  // B G R A
    ASSERT_TRUE(ImageFile_DecodeRgba8(small.data(), int64_t(small.size()), &image));
    EXPECT_EQ(image.width, 1);
    EXPECT_EQ(image.height, 1);
    EXPECT_EQ(image.pixels, (std::vector<uint8_t>{1, 2, 3, 4}));
}

// Uncompressed files of 2 x 2 pixels, each exactly as long as its header says.
std::vector<uint8_t> TwoByTwoTarga() {
    std::vector<uint8_t> file = Header(2, 2);
    file.resize(file.size() + 2 * 2 * 4, 0x80);
    return file;
}

std::vector<uint8_t> TwoByTwoBitmap() {
    // 24-bit rows of 6 bytes padded to 8, pixels at offset 54.
    std::vector<uint8_t> file = {'B', 'M', 70, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0, 40, 0, 0, 0, 2, 0, 0, 0, 2, 0, 0, 0,
                                 1, 0, 24, 0, 0, 0, 0, 0, 16, 0, 0, 0};
    file.resize(54, 0);
    file.resize(70, 0x40);
    return file;
}

std::vector<uint8_t> TwoByTwoGraymap() {
    std::vector<uint8_t> file = {'P', '5', '\n', '#', ' ', 'c', '\n', '2', ' ', '2', '\n', '2', '5', '5', '\n'};
    file.resize(file.size() + 4, 0x20);
    return file;
}

TEST(ImageFileDecode, AnUncompressedFileCutShortIsRefused) {
    struct Case {
        const char* name;
        std::vector<uint8_t> file;
    };
    const Case cases[] = {{"targa", TwoByTwoTarga()}, {"bitmap", TwoByTwoBitmap()}, {"graymap", TwoByTwoGraymap()}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DecodedImageRgba8 image;
        ASSERT_TRUE(ImageFile_DecodeRgba8(c.file.data(), int64_t(c.file.size()), &image));
        EXPECT_EQ(image.width, 2);
        EXPECT_EQ(image.height, 2);
        // The last pixel row's final byte missing, then the whole last row.
        for (size_t missing : {size_t{1}, size_t{4}}) {
            DecodedImageRgba8 cut;
            EXPECT_FALSE(ImageFile_DecodeRgba8(c.file.data(), int64_t(c.file.size() - missing), &cut)) << missing;
            EXPECT_EQ(cut.width, 0);
        }
    }
}

}  // namespace
}  // namespace orrery
