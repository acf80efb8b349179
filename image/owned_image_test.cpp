// Image records: allocation rules, reshape keeping or replacing the buffer,
// clamped sub-rectangles, flips, edge padding, clears and row transfers.
#include <array>
#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include "image/owned_image.h"

namespace orrery {
namespace {

// Ties the buffer to a scope, so it is freed even when a failing ASSERT leaves the test early. The
// label is set before a test can allocate.
struct Owned {
    OwnedImage image{};
    Owned() { image.label = 115; }
    ~Owned() { Image_FreePixels(&image); }
};

// The 4×4 case in format 8 has a pitch of 4 pixels × 4 bytes = 16. A zero or negative width gives
// neither pixels nor pitch, whereas formats 75 and 97 get no pixels but still report a pitch.
TEST(OwnedImage, AllocateNeedsAnAllocatableSize) {
    struct Case {
        int32_t w, h;
        uint32_t format;
        bool pixels;
        int32_t pitch;
    } cases[] = {{4, 4, 8, true, 16},  {0, 4, 8, false, 0},  {4, 4, 75, false, 16},
                 {-3, 4, 8, false, 0}, {4, 4, 97, false, 8}, {3, 2, 141, true, 0}};
    for (const Case& c : cases) {
        Owned o;
        Image_Allocate(&o.image, c.w, c.h, c.format);
        EXPECT_EQ(o.image.desc.pixels != nullptr, c.pixels) << c.format << " " << c.w;
        EXPECT_GE(o.image.desc.rowPitch, 0);
        // For format 141 only the presence of pixels and a pitch that is not negative are pinned.
        if (c.format != 141) {
            EXPECT_EQ(o.image.desc.rowPitch, c.pitch) << c.format;
        }
    }
}

TEST(OwnedImage, ReshapeKeepsOrReplaces) {
    for (bool shrink : {false, true}) {
        Owned o;
        Image_Allocate(&o.image, 64, 64, 8);
        uint8_t* before = o.image.desc.pixels;
        before[0] = 0x5A;
        // Going from 64×64 to 32×32 fits the existing block, so the shrink flag alone decides
        // whether that block is kept. The pitch becomes 32 × 4 = 128 either way.
        Image_Reshape(&o.image, 32, 32, 8, shrink);
        // Kept: the same block with its bytes. Replaced: the allocator may hand
        // the freed address back, so only the kept case is pinned.
        if (!shrink) {
            EXPECT_EQ(o.image.desc.pixels, before);
            EXPECT_EQ(o.image.desc.pixels[0], 0x5A);
        }
        EXPECT_EQ(o.image.desc.rowPitch, 128);
        ASSERT_NE(o.image.desc.pixels, nullptr);
    }
    Owned grow;
    Image_Allocate(&grow.image, 2, 2, 8);
    Image_Reshape(&grow.image, 8, 8, 75, false);  // larger, in a format images cannot hold
    EXPECT_EQ(grow.image.desc.pixels, nullptr);
    EXPECT_EQ(grow.image.desc.format, 75u);
    // The destructor of grow calls this once more on the same image.
    Image_FreePixels(&grow.image);  // harmless twice
}

TEST(OwnedImage, SubRectClamps) {
    uint8_t px[4 * 4 * 4] = {};
    const ImageDesc image{8, 4, 4, 16, px};
    ImageDesc out{};
    // The start -5 clamps to 0 and the right edge to 4; row 1 begins 16 bytes in, which is one
    // pitch.
    ImageDesc_SubRect(image, &out, -5, 1, 10, 2);
    EXPECT_EQ(out.width, 4);
    EXPECT_EQ(out.height, 2);
    EXPECT_EQ(out.pixels, px + 16);
    // The start 9 clamps to the image's right edge, 4, and no column is left.
    ImageDesc_SubRect(image, &out, 9, 0, 3, 3);
    EXPECT_EQ(out.width, 0);
    // Without pixels the view is empty, whatever size the source claims.
    ImageDesc_SubRect(ImageDesc{8, 4, 4, 16, nullptr}, &out, 0, 0, 2, 2);
    EXPECT_EQ(out.width, 0);
    EXPECT_EQ(out.pixels, nullptr);
}

TEST(OwnedImage, FlipAndPad) {
    uint8_t rows[3 * 2] = {1, 1, 2, 2, 3, 3};
    // One byte per pixel and three rows: the outer rows trade places and the middle 2, 2 stays.
    Image_FlipVertical(ImageDesc{5, 2, 3, 2, rows});
    EXPECT_EQ((std::array<int, 6>{rows[0], rows[1], rows[2], rows[3], rows[4], rows[5]}),
              (std::array<int, 6>{3, 3, 2, 2, 1, 1}));
    // A single row has no partner, so it must come back unchanged.
    uint8_t one[2] = {7, 8};
    Image_FlipVertical(ImageDesc{5, 2, 1, 2, one});
    EXPECT_EQ(one[0], 7);

    uint8_t pad[4 * 3] = {1, 2, 0, 0, 3, 4, 0, 0, 0, 0, 0, 0};
    // Rows 0 and 1 grow to 1 2 2 2 and 3 4 4 4; row 2 then copies the widened row 1, corner
    // included.
    Image_PadEdges(ImageDesc{5, 4, 3, 4, pad}, 2, 2);
    const uint8_t want[12] = {1, 2, 2, 2, 3, 4, 4, 4, 3, 4, 4, 4};
    EXPECT_EQ(std::memcmp(pad, want, 12), 0);
}

TEST(OwnedImage, ClearToColorByComponentWidth) {
    uint8_t bytes[2 * 4];
    Image_ClearToColor(ImageDesc{8, 2, 1, 8, bytes}, ColorF{1.0f, 0.5f, 0.0f, 2.0f});
    // Looking at the second pixel shows that the fill goes beyond the first. In bytes, 2.0 is
    // limited to 255 and 0.5 × 255 = 127.5 rounds to 128.
    EXPECT_EQ((std::array<int, 4>{bytes[4], bytes[5], bytes[6], bytes[7]}),
              (std::array<int, 4>{255, 128, 0, 255}));
    // Format 52 has four floats per pixel, so two pixels need a pitch of 32 and floats[4] starts
    // the second one.
    float floats[2 * 4] = {};
    Image_ClearToColor(ImageDesc{52, 2, 1, 32, reinterpret_cast<uint8_t*>(floats)},
                       ColorF{2.0f, 0.5f, -1.0f, 1.0f});
    EXPECT_EQ(floats[4], 2.0f);  // not clamped
    EXPECT_EQ(floats[6], -1.0f);
}

TEST(OwnedImage, RowTransfers) {
    const uint8_t r16[2] = {0xAB, 0x12};  // 0x12AB
    Color8 out{};
    // The low byte 0xAB does not reach the output; the high byte 0x12 fills all three colours.
    Image_ReadRowsToRGBA8(r16, 21, &out, 1, 1, 4);
    EXPECT_EQ((std::array<int, 4>{out.r, out.g, out.b, out.a}), (std::array<int, 4>{0x12, 0x12, 0x12, 255}));
    const Color8 colours[2] = {{10, 20, 30, 40}, {50, 60, 70, 80}};
    uint8_t rgb[6] = {};
    Image_WriteRowFromRGBA8(rgb, 7, colours, 2);
    const uint8_t want[6] = {10, 20, 30, 50, 60, 70};
    EXPECT_EQ(std::memcmp(rgb, want, 6), 0);
    Color8 back[2] = {};
    // The alphas 40 and 80 had no room in the three-byte format, so reading back gives 255.
    Image_ReadRowsToRGBA8(rgb, 7, back, 2, 1, 8);
    EXPECT_EQ(back[1].b, 70);
    EXPECT_EQ(back[1].a, 255);
}

TEST(OwnedImage, DefaultColours) {
    ColorF c{};
    DefaultColorForKind(&c, 1, false);
    EXPECT_EQ(c.r, 1.0f);
    ColorF fallback{}, other{};
    DefaultColorForKind(&fallback, 0, false);
    // Kind 42 asks for conversion and kind 0 does not, so equal bytes show that the fallback is
    // never converted.
    DefaultColorForKind(&other, 42, true);
    EXPECT_EQ(std::memcmp(&fallback, &other, sizeof c), 0);
    ColorF plain{}, converted{};
    DefaultColorForKind(&plain, 7, false);
    DefaultColorForKind(&converted, 7, true);
    // Decoding 0.5 gives about 0.214 in red, while green stays at 0.5.
    EXPECT_LT(converted.r, plain.r);  // decoded from sRGB
    EXPECT_EQ(converted.g, plain.g);
}

}  // namespace
}  // namespace orrery
