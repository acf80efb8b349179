// Pixel copies into an atlas: block copies and widening, conversion and
// reading at the reduced size, the refusals, and a whole atlas build.
#include "image/atlas/atlas_copy.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "image/atlas/texture_atlas.h"
#include "image/block_decode.h"
#include "services/logging/log_report.h"

namespace orrery {
namespace {

// Pixels in a vector the record points at.
struct HeldPixels {
    std::vector<uint8_t> bytes;
    AtlasPixels pixels;
    HeldPixels(int32_t format, int32_t width, int32_t height, uint64_t size, int32_t mips = 1) : bytes(size) {
        pixels = AtlasPixels{format, width, height, mips, bytes.data(), size};
    }
};

void FillBlocks(std::vector<uint8_t>& bytes, uint32_t blockBytes) {
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<uint8_t>(i / blockBytes * 16 + i % blockBytes + 1);
}

TEST(AtlasCopy, BlocksAreCopiedOrWidenedToTheAtlasFormat) {
    struct Case {
        int32_t source, atlas;
        uint32_t sourceBlock, atlasBlock;
        uint8_t prefix;  // first byte of a widened block's alpha half
    } cases[] = {
        {10, 10, 8, 8, 0},                             // equal formats
        {12, 12, 16, 16, 0},   {10, 12, 8, 16, 0xFF},  // colour blocks get an opaque alpha half
        {34, 45, 8, 8, 0},                             // a subset of the atlas's blocks
        {34, 47, 8, 16, 0xFF}, {45, 47, 8, 16, 0xFF},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source * 100 + c.atlas);
        // An 8 x 4 source (2 blocks) at (8, 4) of a 16 x 8 atlas (4 x 2 blocks).
        HeldPixels source(c.source, 8, 4, 2 * c.sourceBlock);
        FillBlocks(source.bytes, c.sourceBlock);
        HeldPixels atlas(c.atlas, 16, 8, 8 * c.atlasBlock);
        ASSERT_TRUE(TextureAtlas_CopyPixels(source.pixels, &atlas.pixels, 8, 4, 8, 4));
        for (uint32_t b = 0; b < 8; ++b) {
            const uint8_t* block = atlas.bytes.data() + b * c.atlasBlock;
            if (b != 6 && b != 7) {
                EXPECT_EQ(block[0], 0) << b;  // untouched
                continue;
            }
            const uint8_t* from = source.bytes.data() + (b - 6) * c.sourceBlock;
            const uint32_t colourAt = c.atlasBlock - c.sourceBlock;
            EXPECT_EQ(std::memcmp(block + colourAt, from, c.sourceBlock), 0) << b;
            if (colourAt != 0) {
                EXPECT_EQ(block[0], c.prefix);
            }
        }
    }
}

TEST(AtlasCopy, RefusesWhatCannotBePlacedReadOrConverted) {
    HeldPixels dxt1(10, 8, 8, 32), etc(34, 8, 8, 32), rgba(4, 4, 4, 64), unknown(99, 4, 4, 64);
    HeldPixels shortRgba(4, 4, 4, 63);
    HeldPixels blockAtlas(10, 16, 16, 128), pixelAtlas(4, 16, 16, 1024);
    struct Case {
        const AtlasPixels* source;
        AtlasPixels* atlas;
        int32_t x, y, w, h;
    } cases[] = {
        {&dxt1.pixels, &blockAtlas.pixels, 2, 0, 8, 8},  // unaligned in a block atlas
        {&dxt1.pixels, &blockAtlas.pixels, 0, 0, 4, 4},  // a compressed atlas takes no reduced size
        {&rgba.pixels, &blockAtlas.pixels, 0, 0, 4, 4},  // pixels into blocks
        {&etc.pixels, &pixelAtlas.pixels, 0, 0, 8, 8},   // no decoder for these blocks
        {&unknown.pixels, &pixelAtlas.pixels, 0, 0, 4, 4},
        {&rgba.pixels, &pixelAtlas.pixels, 13, 0, 4, 4},  // leaves the atlas
        {&rgba.pixels, &pixelAtlas.pixels, -1, 0, 4, 4},
        {&shortRgba.pixels, &pixelAtlas.pixels, 0, 0, 4, 4},
    };
    LogCapture log;  // a source without a decoder is also reported
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        const std::vector<uint8_t> before(c.atlas->data, c.atlas->data + c.atlas->size);
        EXPECT_FALSE(TextureAtlas_CopyPixels(*c.source, c.atlas, c.x, c.y, c.w, c.h)) << i;
        EXPECT_TRUE(std::equal(before.begin(), before.end(), c.atlas->data)) << i;
    }
}

TEST(AtlasCopy, PixelAtlasesConvertDecodeAndReadTheReducedLevel) {
    // RGBA8 4 x 4 source placed at (2, 1) of an 8 x 8 RGBA8 atlas: bytes as they are.
    HeldPixels rgba(4, 4, 4, 64);
    for (size_t i = 0; i < 64; ++i) rgba.bytes[i] = static_cast<uint8_t>(i + 1);
    HeldPixels atlas(4, 8, 8, 256);
    ASSERT_TRUE(TextureAtlas_CopyPixels(rgba.pixels, &atlas.pixels, 2, 1, 4, 4));
    for (int row = 0; row < 4; ++row)
        EXPECT_EQ(std::memcmp(atlas.bytes.data() + (row + 1) * 32 + 8, rgba.bytes.data() + row * 16, 16), 0);
    EXPECT_EQ(atlas.bytes[0], 0);

    // A DXT1 source decodes into the pixel atlas as the block decoder reads it.
    HeldPixels dxt1(10, 4, 4, 8);
    const uint8_t block[8] = {0xE0, 0x07, 0x00, 0x00, 0xE4, 0xE4, 0xE4, 0xE4};
    std::memcpy(dxt1.bytes.data(), block, 8);
    uint8_t want[64];
    ASSERT_TRUE(DecodeBlockImage(96, 8, 4, 4, block, 8, 4, want));
    HeldPixels atlas2(4, 4, 4, 64);
    ASSERT_TRUE(TextureAtlas_CopyPixels(dxt1.pixels, &atlas2.pixels, 0, 0, 4, 4));
    EXPECT_EQ(std::memcmp(atlas2.bytes.data(), want, 64), 0);

    // A halved 8 x 8 source with mips reads its 4 x 4 level unscaled; without
    // that level it is scaled from level 0 (a flat colour stays flat).
    HeldPixels mips(4, 8, 8, 256 + 64, 2);
    std::fill(mips.bytes.begin(), mips.bytes.begin() + 256, 0x10);
    for (size_t i = 0; i < 64; ++i) mips.bytes[256 + i] = static_cast<uint8_t>(0x80 + i);
    HeldPixels atlas3(4, 4, 4, 64);
    ASSERT_TRUE(TextureAtlas_CopyPixels(mips.pixels, &atlas3.pixels, 0, 0, 4, 4));
    EXPECT_EQ(std::memcmp(atlas3.bytes.data(), mips.bytes.data() + 256, 64), 0);
    mips.pixels.mipCount = 1;
    HeldPixels atlas4(4, 6, 6, 144);
    ASSERT_TRUE(TextureAtlas_CopyPixels(mips.pixels, &atlas4.pixels, 0, 0, 6, 6));
    for (uint8_t v : atlas4.bytes) ASSERT_EQ(v, 0x10);

    // Two 4-bit layouts convert into each other.
    HeldPixels argb(2, 2, 2, 8);
    std::fill(argb.bytes.begin(), argb.bytes.end(), 0xFF);
    HeldPixels rgba4(13, 2, 2, 8);
    ASSERT_TRUE(TextureAtlas_CopyPixels(argb.pixels, &rgba4.pixels, 0, 0, 2, 2));
    for (uint8_t v : rgba4.bytes) EXPECT_EQ(v, 0xFF);
}

// A source and an atlas over pixels, as texture classes provide them.
class PixelSource : public AtlasSource {
public:
    explicit PixelSource(AtlasPixels pixels) : pixels_(pixels) {}
    int32_t Width() const override { return pixels_.width; }
    int32_t Height() const override { return pixels_.height; }
    int32_t Format() const override { return pixels_.format; }
    bool IsReadable() const override { return true; }
    bool CopyInto(AtlasTexture* atlas, int32_t x, int32_t y, int32_t w, int32_t h, int32_t) override {
        return atlas->Pixels() != nullptr && TextureAtlas_CopyPixels(pixels_, atlas->Pixels(), x, y, w, h);
    }

private:
    AtlasPixels pixels_;
};

class PixelAtlas : public AtlasTexture {
public:
    bool Recreate(int32_t w, int32_t h, int32_t f) override {
        bytes.assign(size_t(w) * h * 4, 0);
        pixels = AtlasPixels{f, w, h, 1, bytes.data(), bytes.size()};
        return f == 4;
    }
    AtlasPixels* Pixels() override { return &pixels; }
    void Apply() override {}
    bool KeepsReadablePixels() const override { return false; }
    void DropReadablePixels() override {}
    std::vector<uint8_t> bytes;
    AtlasPixels pixels;
};

TEST(AtlasCopy, AtlasBuildPlacesEachSourcesPixelsAtItsRectangle) {
    HeldPixels red(4, 8, 8, 256), blue(4, 8, 8, 256);
    for (size_t i = 0; i < 256; i += 4) {
        red.bytes[i] = 0xFF;
        blue.bytes[i + 2] = 0xFF;
    }
    PixelSource a(red.pixels), b(blue.pixels);
    AtlasSource* sources[] = {&a, &b};
    PixelAtlas atlas;
    AtlasRect rects[2];
    ASSERT_TRUE(PackTexturesIntoAtlas(&atlas, 2048, sources, 0, rects));
    ASSERT_EQ(atlas.pixels.width, 16);
    ASSERT_EQ(atlas.pixels.height, 8);
    const uint8_t* reds[] = {red.bytes.data(), blue.bytes.data()};
    for (int s = 0; s < 2; ++s) {
        const int32_t x0 = static_cast<int32_t>(rects[s].u * 16);
        for (int y = 0; y < 8; ++y)
            EXPECT_EQ(std::memcmp(atlas.bytes.data() + y * 64 + x0 * 4, reds[s] + y * 32, 32), 0) << s;
    }
}

}  // namespace
}  // namespace orrery
