#include "image/image_file_decode.h"

#include <gtest/gtest.h>
#include <stb_image_write.h>

#include <cstddef>
#include <cstdint>
#include <string>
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

// A run-length file (image type 10) of 2 x 2 pixels: one run of two, then
// two literal pixels. Cut anywhere in its packets it is refused, as is a
// 23-byte file whose header asks for 16384 x 16384 pixels (a gigabyte the
// decoder would allocate from the header alone); the whole one decodes.
TEST(ImageFileDecode, ARunLengthFileCutShortOrAskingForMoreThanItHoldsIsRefused) {
    std::vector<uint8_t> file = Header(2, 2);
    file[2] = 10;
    const std::vector<uint8_t> packets = {0x81, 1, 2, 3, 4, 0x01, 5, 6, 7, 8, 9, 10, 11, 12};
    file.insert(file.end(), packets.begin(), packets.end());
    DecodedImageRgba8 image;
    ASSERT_TRUE(ImageFile_DecodeRgba8(file.data(), int64_t(file.size()), &image));
    EXPECT_EQ(image.width, 2);
    EXPECT_EQ(image.pixels[0], 3);  // B G R A: red first
    EXPECT_EQ(image.pixels[12], 11);
    for (size_t missing : {size_t{1}, size_t{4}, size_t{9}, packets.size()}) {
        DecodedImageRgba8 cut;
        cut.width = 7;
        EXPECT_FALSE(ImageFile_DecodeRgba8(file.data(), int64_t(file.size() - missing), &cut)) << missing;
        EXPECT_EQ(cut.width, 7) << missing;  // untouched
    }
    std::vector<uint8_t> huge = Header(16384, 16384);
    huge[2] = 10;
    for (uint8_t byte : {uint8_t{0xFF}, uint8_t{1}, uint8_t{2}, uint8_t{3}, uint8_t{4}}) huge.push_back(byte);
    ASSERT_EQ(huge.size(), 23u);
    EXPECT_FALSE(ImageFile_DecodeRgba8(huge.data(), int64_t(huge.size()), &image));
    EXPECT_EQ(image.width, 2);
}

// The image writer's output callback: bytes appended to a vector.
void AppendWritten(void* context, void* bytes, int size) {
    auto* out = static_cast<std::vector<uint8_t>*>(context);
    out->insert(out->end(), static_cast<uint8_t*>(bytes), static_cast<uint8_t*>(bytes) + size);
}

// Files of every channel count the decoder gives (grey, grey and alpha,
// colour, colour and alpha, written by a standard image writer, and 16-bit
// grey and colour maps): each decodes to RGBA as grey repeated and a missing
// alpha opaque, and a 16-bit sample to its high byte. The decoder's own
// conversion of a 16-bit map read past its block.
TEST(ImageFileDecode, EveryChannelCountDecodesToRgba) {
    const auto png = [](int channels, const std::vector<uint8_t>& texels) {
        std::vector<uint8_t> file;
        EXPECT_NE(stbi_write_png_to_func(AppendWritten, &file, 2, 1, channels, texels.data(), 2 * channels), 0);
        return file;
    };
    const auto map16 = [](char kind, const std::vector<uint16_t>& samples) {
        std::string header = std::string("P") + kind + "\n2 1\n65535\n";
        std::vector<uint8_t> file(header.begin(), header.end());
        for (uint16_t sample : samples) {
            file.push_back(uint8_t(sample >> 8));  // most significant byte first
            file.push_back(uint8_t(sample & 0xFF));
        }
        return file;
    };
    struct Case {
        const char* name;
        std::vector<uint8_t> file;
        std::vector<uint8_t> rgba;
    };
    const Case cases[] = {
        {"grey", png(1, {10, 200}), {10, 10, 10, 255, 200, 200, 200, 255}},
        {"grey and alpha", png(2, {10, 20, 200, 100}), {10, 10, 10, 20, 200, 200, 200, 100}},
        {"colour", png(3, {1, 2, 3, 4, 5, 6}), {1, 2, 3, 255, 4, 5, 6, 255}},
        {"colour and alpha", png(4, {1, 2, 3, 4, 5, 6, 7, 8}), {1, 2, 3, 4, 5, 6, 7, 8}},
        {"16-bit grey map", map16('5', {0x1234, 0xABCD}), {0x12, 0x12, 0x12, 255, 0xAB, 0xAB, 0xAB, 255}},
        {"16-bit colour map", map16('6', {0x0100, 0x0200, 0x0300, 0xFF00, 0xFE00, 0xFD00}),
         {1, 2, 3, 255, 0xFF, 0xFE, 0xFD, 255}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DecodedImageRgba8 image;
        ASSERT_TRUE(ImageFile_DecodeRgba8(c.file.data(), int64_t(c.file.size()), &image));
        EXPECT_EQ(image.width, 2);
        EXPECT_EQ(image.height, 1);
        EXPECT_EQ(image.pixels, c.rgba);
    }
}

// A 16 x 16 colour JPEG written by a standard image writer.
std::vector<uint8_t> WrittenJpeg() {
    std::vector<uint8_t> texels(16 * 16 * 3);
    for (size_t i = 0; i < texels.size(); ++i) texels[i] = uint8_t(i * 7);
    std::vector<uint8_t> file;
    EXPECT_NE(stbi_write_jpg_to_func(AppendWritten, &file, 16, 16, 3, texels.data(), 90), 0);
    return file;
}

// A JPEG whose Huffman tables are numbered 2 and 3 (scan selectors moved
// with them, so it decodes as before) and one whose scan names tables 2 and
// 3 that it never defines, which is refused however often it is decoded and
// whatever was decoded before: the system's decoder read such tables from
// its previous decode's freed block, so after the first file it decoded the
// second with the first file's tables.
TEST(ImageFileDecode, AJpegNamingTablesItNeverDefinesIsRefusedEveryTime) {
    const std::vector<uint8_t> original = WrittenJpeg();
    // Walks the marker segments up to the scan: each table's class and id
    // byte (high nibble class, low nibble id) and each scan selector byte
    // (high nibble DC table, low nibble AC table) get 2 more per table id.
    const auto renumber = [&](bool tables) {
        std::vector<uint8_t> file = original;
        size_t at = 2;
        while (at + 4 <= file.size() && file[at] == 0xFF) {
            const uint8_t marker = file[at + 1];
            const size_t length = size_t(file[at + 2]) << 8 | file[at + 3];
            const size_t end = at + 2 + length;
            if (marker == 0xC4 && tables) {
                for (size_t table = at + 4; table + 17 <= end;) {
                    size_t symbols = 0;
                    for (size_t k = 1; k <= 16; ++k) symbols += file[table + k];
                    file[table] = uint8_t(file[table] + 2);
                    table += 17 + symbols;
                }
            }
            if (marker == 0xDA) {
                for (size_t k = 0; k < file[at + 4]; ++k) file[at + 6 + 2 * k] = uint8_t(file[at + 6 + 2 * k] + 0x22);
                return file;
            }
            at = end;
        }
        ADD_FAILURE() << "no scan";
        return file;
    };
    const std::vector<uint8_t> renumbered = renumber(true);
    const std::vector<uint8_t> undefined = renumber(false);

    DecodedImageRgba8 expected;
    ASSERT_TRUE(ImageFile_DecodeRgba8(original.data(), int64_t(original.size()), &expected));
    const auto decode = [](const std::vector<uint8_t>& file, DecodedImageRgba8* image) {
        return ImageFile_DecodeRgba8(file.data(), int64_t(file.size()), image);
    };
    DecodedImageRgba8 image;
    ASSERT_TRUE(decode(renumbered, &image));
    EXPECT_EQ(image.pixels, expected.pixels);
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        DecodedImageRgba8 refused;
        EXPECT_FALSE(decode(undefined, &refused));
        EXPECT_EQ(refused.width, 0);
        ASSERT_TRUE(decode(renumbered, &image));
    }
}

// A Huffman table the scan never uses added to the file's table segment
// (lengths 15 and 16 only, so the code space holds them): of 256 symbols
// the file decodes as before, of 265 it is refused; the decoder wrote such a
// table's sizes, codes and symbols past the table and went on decoding.
TEST(ImageFileDecode, AJpegTableOfMoreThan256SymbolsIsRefused) {
    const std::vector<uint8_t> original = WrittenJpeg();
    DecodedImageRgba8 expected;
    ASSERT_TRUE(ImageFile_DecodeRgba8(original.data(), int64_t(original.size()), &expected));
    const auto withTable = [&](uint8_t fifteen, uint8_t sixteen) {
        std::vector<uint8_t> file = original;
        size_t at = 2;
        while (at + 4 <= file.size() && !(file[at] == 0xFF && file[at + 1] == 0xC4))
            at += 2 + (size_t(file[at + 2]) << 8 | file[at + 3]);
        if (at + 4 > file.size()) {
            ADD_FAILURE() << "no table segment";
            return file;
        }
        std::vector<uint8_t> table(17, 0);
        table[0] = 0x03;  // DC table 3
        table[15] = fifteen;
        table[16] = sixteen;
        table.resize(17 + size_t(fifteen) + sixteen, 0);
        const size_t length = (size_t(file[at + 2]) << 8 | file[at + 3]) + table.size();
        file[at + 2] = uint8_t(length >> 8);
        file[at + 3] = uint8_t(length & 0xFF);
        file.insert(file.begin() + std::ptrdiff_t(at + 4), table.begin(), table.end());
        return file;
    };
    const std::vector<uint8_t> fits = withTable(10, 246), tooMany = withTable(10, 255);
    DecodedImageRgba8 image;
    ASSERT_TRUE(ImageFile_DecodeRgba8(fits.data(), int64_t(fits.size()), &image));
    EXPECT_EQ(image.pixels, expected.pixels);
    DecodedImageRgba8 refused;
    EXPECT_FALSE(ImageFile_DecodeRgba8(tooMany.data(), int64_t(tooMany.size()), &refused));
    EXPECT_EQ(refused.width, 0);
}

}  // namespace
}  // namespace orrery
