/*
 * Checks the projection against sums known in advance: a uniform cube must give the sphere's whole
 * solid angle and no directional terms, the byte and float routines must agree, and an unsuitable
 * layout must leave the set alone. ProjectCube fills an image with each face's colour through
 * Image_ConvertWithFallback and adds it to one set, so that fill function is tested here as well.
 */
#include "image/cube_face_projection.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "image/image_allocate.h"
#include "image/image_fill.h"
#include "math/coefficient_basis.h"
#include "services/logging/log_report.h"

namespace orrery {
namespace {

constexpr const CubeFaceFrame* kFaces = kCubeFaceFrames;

// Owns the pixels of a square image for the length of a scope. The constructor uses EXPECT because
// gtest's ASSERT macros cannot be used in one, so a failed allocation is reported but the test
// goes on.
struct Image {
    explicit Image(int32_t size, uint32_t format) {
        owned.label = 115;
        EXPECT_TRUE(Image_Allocate(&owned, size, size, format));
    }
    ~Image() { Image_FreePixels(&owned); }
    OwnedImage owned{};
};

// Each face in its colour; all faces through the routine the format picks.
void ProjectCube(uint32_t format, int32_t size, const ColorRGBAf (&colours)[6], float weight, float* out) {
    // One image serves all six faces and is refilled before each projection. The projection only
    // adds to `out`, so callers pass it zeroed.
    Image image(size, format);
    for (int f = 0; f < 6; ++f) {
        // A failed ASSERT leaves only this helper; the calling test goes on with a partial set.
        ASSERT_TRUE(Image_ConvertWithFallback(image.owned.desc, colours[f]));
        if (Image_ProjectsFloatChannels(format))
            Image_FilterRowsA(image.owned.desc, kFaces[f].axis1, kFaces[f].axis2, kFaces[f].negatedDirection,
                              0, out, weight);
        else
            Image_FilterRowsB(image.owned.desc, kFaces[f].axis1, kFaces[f].axis2, kFaces[f].negatedDirection,
                              0, out, weight);
    }
}

TEST(CubeFaceProjection, SixUniformFacesCoverTheSphereOnce) {
    const ColorRGBAf c{0.25f, 0.5f, 1.0f, 1.0f};
    const ColorRGBAf all[6] = {c, c, c, c, c, c};
    // The solid angles are exact, so the sums must not depend on resolution, even at one texel per
    // face.
    for (int32_t size : {1, 2, 7}) {
        SCOPED_TRACE(size);
        float set[kCoefficientSetSize] = {};
        ProjectCube(89, size, all, 1.0f, set);  // weight 1: the solid angles themselves
        // The constant basis term integrated over the sphere's solid angle of 4 pi; a channel of
        // value c must come to c times this.
        const float sphere = 4.0f * 3.14159265f * kCoefficientBasis0;
        EXPECT_NEAR(set[0], 0.25f * sphere, 1e-4f);
        EXPECT_NEAR(set[9], 0.5f * sphere, 1e-4f);
        EXPECT_NEAR(set[18], 1.0f * sphere, 1e-4f);
        for (int i = 0; i < kCoefficientSetSize; ++i)
            if (i % 9 != 0) {
                // A uniform colour has no direction, so the terms other than each channel's first
                // must cancel over the whole cube.
                EXPECT_NEAR(set[i], 0.0f, 1e-4f) << i;
            }
    }
}

// The byte routine with the 1/255 folded into its weight agrees with the
// float routine, and a bright +Y face shows as a positive y term only.
TEST(CubeFaceProjection, ByteAndFloatRoutinesAgreeOnADirectionalFace) {
    const ColorRGBAf black{0, 0, 0, 1}, white{1, 1, 1, 1};
    const ColorRGBAf faces[6] = {black, black, white, black, black, black};
    EXPECT_TRUE(Image_ProjectsFloatChannels(89));
    EXPECT_FALSE(Image_ProjectsFloatChannels(88));
    float fromFloats[kCoefficientSetSize] = {};
    float fromBytes[kCoefficientSetSize] = {};
    ProjectCube(89, 2, faces, 1.0f, fromFloats);
    // A white byte reads as 255, and 255 * (1/255) matches the float routine's 1.
    ProjectCube(88, 2, faces, 1.0f / 255.0f, fromBytes);
    for (int i = 0; i < kCoefficientSetSize; ++i) EXPECT_NEAR(fromBytes[i], fromFloats[i], 1e-5f) << i;
    EXPECT_GT(fromFloats[1], 0.1f);           // y
    // The 2 x 2 texels lie symmetrically around +Y, so their z and x parts cancel.
    EXPECT_NEAR(fromFloats[2], 0.0f, 1e-5f);  // z
    EXPECT_NEAR(fromFloats[3], 0.0f, 1e-5f);  // x
}

TEST(CubeFaceProjection, OtherLayoutsAddNothing) {
    Image bytes(2, 88);
    float set[kCoefficientSetSize] = {};
    ASSERT_TRUE(Image_ConvertWithFallback(bytes.owned.desc, ColorRGBAf{1, 1, 1, 1}));
    // The float routine wants 16-byte pixels and returns at its layout check on this 4-byte
    // format. White pixels and weight 1 would make an addition visible.
    Image_FilterRowsA(bytes.owned.desc, kFaces[0].axis1, kFaces[0].axis2, kFaces[0].negatedDirection, 0, set,
                      1);
    for (float v : set) EXPECT_EQ(v, 0.0f);
}

TEST(ImageConvertWithFallback, FillsEveryPixelOrRefuses) {
    struct Case {
        uint32_t format;
        bool fills;
    };
    const Case cases[] = {{89, true}, {88, true}, {8, true}, {24, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        OwnedImage image{};
        image.label = 115;
        ASSERT_TRUE(Image_Allocate(&image, 4, 4, c.format));
        // A known byte pattern lets the checks below tell filled pixels from untouched ones.
        std::memset(image.desc.pixels, 0xAB, static_cast<size_t>(image.desc.height * image.desc.rowPitch));
        LogCapture log;
        const bool filled = Image_ConvertWithFallback(image.desc, ColorRGBAf{1.0f, 0.0f, 0.0f, 1.0f});
        EXPECT_EQ(filled, c.fills);
        EXPECT_EQ(log.Count(), c.fills ? 0u : 1u);
        if (c.fills) {
            // Every pixel equals the first one, and the first is not the old bytes.
            const uint32_t bytes = static_cast<uint32_t>(image.desc.rowPitch / image.desc.width);
            const uint8_t* first = image.desc.pixels;
            // Without this check an untouched image, uniform in 0xAB, would pass the loop below.
            EXPECT_NE(std::memcmp(first, std::vector<uint8_t>(bytes, 0xAB).data(), bytes), 0);
            for (int32_t y = 0; y < image.desc.height; ++y)
                for (int32_t x = 0; x < image.desc.width; ++x)
                    EXPECT_EQ(
                        std::memcmp(image.desc.pixels + y * image.desc.rowPitch + x * bytes, first, bytes),
                        0);
        }
        Image_FreePixels(&image);
    }
    EXPECT_FALSE(Image_ConvertWithFallback(ImageDesc{89, 0, 0, 0, nullptr}, ColorRGBAf{1, 1, 1, 1}));
    // A block-coded image is refused and left as it was.
    uint8_t blocks[16];
    std::memset(blocks, 0xAB, sizeof(blocks));
    LogCapture log;
    EXPECT_FALSE(Image_ConvertWithFallback(ImageDesc{96, 4, 8, 8, blocks}, ColorRGBAf{1, 1, 1, 1}));
    // The refusal has to come with exactly one log entry and without a byte written.
    EXPECT_EQ(log.Count(), 1u);
    for (uint8_t b : blocks) EXPECT_EQ(b, 0xAB);
}

}  // namespace
}  // namespace orrery
