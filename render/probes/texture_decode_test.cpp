/*
 * Checks the decode vector for each kind of mode, with and without a settings object, and the sRGB
 * helpers it is built on. The helpers are compared with an independent double-precision curve
 * first, because the expected values in the case table are computed with those same helpers.
 */
#include "render/probes/texture_decode.h"

#include <gtest/gtest.h>

#include <cmath>

#include "core/numeric/numeric_conversions.h"
#include "gfx/texture_base.h"
#include "core/graphics_settings.h"

namespace orrery {
namespace {

// The IEC 61966-2-1 decoding curve, evaluated in double precision.
double ReferenceToLinear(double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); }
// The inverse switches branch where the other curve does: 0.04045 / 12.92 is about 0.0031308.
double ReferenceFromLinear(double v) {
    return v <= 0.0031308 ? v * 12.92 : 1.055 * std::pow(v, 1.0 / 2.4) - 0.055;
}

TEST(SrgbTransfer, AgreesWithTheStandardCurve) {
    // 0.04045 is the last value on the straight part when decoding, but already lies on the power
    // part when encoding.
    for (double v : {0.0, 0.04045, 0.5, 1.0}) {
        EXPECT_NEAR(Srgb_ToLinear(static_cast<float>(v)), ReferenceToLinear(v), 1e-6) << v;
        EXPECT_NEAR(Srgb_FromLinear(static_cast<float>(v)), ReferenceFromLinear(v), 1e-6) << v;
    }
}

struct DecodeCase {
    int32_t colorSpace;  // -1: no settings object
    int32_t mode;
    int32_t gammaSource;
    float intensity;
    float expected[4];
};

class TextureDecodeValues : public ::testing::TestWithParam<DecodeCase> {
protected:
    // The global settings would otherwise keep pointing at the fixture's own object after the
    // fixture is gone.
    void TearDown() override { GlobalSettings_Install(nullptr); }
    GraphicsSettingsObject settings;
};

const float kLinearHalf = Srgb_ToLinear(0.5f);
const float kRangeGamma = std::pow(kTextureDecodeRange, kTextureDecodeGamma);

TEST_P(TextureDecodeValues, ByModeIntensityAndColourSpace) {
    const DecodeCase& c = GetParam();
    settings.colorSpace = c.colorSpace;
    GlobalSettings_Install(c.colorSpace < 0 ? nullptr : &settings);
    TextureBase texture(27);
    texture.decodeMode = c.mode;
    texture.gammaSource = c.gammaSource;
    // No case expects a 9, so a component that is never written fails the comparison.
    float out[4] = {9, 9, 9, 9};
    EXPECT_EQ(Texture_ComputeDecodeValues(out, &texture, c.intensity), out);
    for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(out[i], c.expected[i]) << "component " << i;
}

// The row with intensity 0.25 fixes the order of steps: doubling first gives 0.5, which linearises
// to about 0.214, while linearising first would give about 0.102. Modes 3 and 8 lie inside the
// range and still yield the identity, as -1 and 10 do.
INSTANTIATE_TEST_SUITE_P(
    Cases, TextureDecodeValues,
    ::testing::Values(DecodeCase{0, 0, 0, 1.5f, {1.5f, 1, 0, 0}},
                      DecodeCase{1, 0, 0, 0.5f, {kLinearHalf, 1, 0, 0}},
                      DecodeCase{-1, 0, 1, 0.5f, {0.5f, 1, 0, 0}},
                      // Doubling comes before linearisation, and only the flag linearises.
                      DecodeCase{1, 1, 1, 0.5f, {1, 1, 0, 0}}, DecodeCase{1, 7, 0, 0.5f, {1, 1, 0, 0}},
                      DecodeCase{1, 1, 1, 0.25f, {Srgb_ToLinear(0.5f), 1, 0, 0}},
                      DecodeCase{0, 1, 1, 0.3f, {0.6f, 1, 0, 0}},  // gamma space ignores the flag
                      DecodeCase{0, 2, 0, 0.5f, {0.5f * kTextureDecodeRange, 1, 0, 1}},
                      DecodeCase{1, 5, 0, 0.5f, {kLinearHalf * kTextureDecodeRange, 1, 0, 1}},
                      DecodeCase{1, 9, 1, 0.5f, {kRangeGamma * kLinearHalf, kTextureDecodeGamma, 0, 1}},
                      DecodeCase{0, 4, 0, 3.0f, {kTextureDecodeFixedScale, 1, kTextureDecodeFixedBias, 0}},
                      DecodeCase{1, 3, 1, 3.0f, {1, 1, 0, 0}}, DecodeCase{0, 8, 0, 3.0f, {1, 1, 0, 0}},
                      DecodeCase{0, 10, 0, 3.0f, {1, 1, 0, 0}}, DecodeCase{1, -1, 0, 3.0f, {1, 1, 0, 0}}));

TEST(TextureDecodeNull, IsIdentityWhateverTheColourSpace) {
    GraphicsSettingsObject settings;
    for (GraphicsSettingsObject* s : {static_cast<GraphicsSettingsObject*>(nullptr), &settings}) {
        settings.colorSpace = 1;
        GlobalSettings_Install(s);
        float out[4];
        // The intensity of 7 must not reach the result, since a null texture has nothing to scale.
        Texture_ComputeDecodeValues(out, nullptr, 7.0f);
        EXPECT_EQ(out[0], 1.0f);
        EXPECT_EQ(out[1], 1.0f);
        EXPECT_EQ(out[2], 0.0f);
        EXPECT_EQ(out[3], 0.0f);
    }
    // `settings` is local to this test, so the global must let go of it before the scope ends.
    GlobalSettings_Install(nullptr);
}

TEST(TextureDecodeGamma, IsTheExponentOfTheSrgbCurveAboveOne) {
    // Above 1 the helper follows the plain power, 5^2.4 or about 47.6; the offset formula used
    // below 1 would give about 43.
    EXPECT_FLOAT_EQ(Srgb_ToLinear(kTextureDecodeRange), kRangeGamma);
}

}  // namespace
}  // namespace orrery
