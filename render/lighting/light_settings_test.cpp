/*
 * Checks how light settings turn into shader constants, keyword bits, light matrices and export
 * records, and how viewport rectangles and the default matrix record are computed. The fixture
 * owns a recording device; the routines write into its constant block through a context, and the
 * tests read the result back by vector or matrix slot. Keyword bits land in a mask that the
 * fixture holds. Several tests call a routine again on state left by an earlier call, so the order
 * of calls and checks matters.
 */
#include "render/lighting/light_settings.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <glm/glm.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <random>
#include <vector>

#include "gfx/device/recording_device.h"
#include "core/graphics_settings.h"
#include "services/logging/log_report.h"

namespace orrery {
namespace {

// Copies four floats so that one EXPECT_EQ compares a whole slot. The comparison is exact, but
// -0.0f equals 0.0f, so the sign of a zero never fails a check.
std::vector<float> Vec(const float* v) { return {v[0], v[1], v[2], v[3]}; }

// googletest builds a new fixture for each test, so keyword bits and constants do not carry over
// from one test to the next.
struct LightConstants : ::testing::Test {
    RecordingGraphicsDevice device;
    BuiltinValueContext context{1};
    KeywordMask keywords = 0;
    ShaderGlobals globals{nullptr, &keywords};
    void SetUp() override {
        context.block = device.GetGlobalConstantBlock();
        float* view = GlobalConstantBlock_Matrix(context.block, kMatrixSlotView);
        // With an identity view, view-space results equal the world-space inputs, which is why the
        // expected positions and directions below are plain input numbers.
        for (int i = 0; i < 16; ++i) view[i] = i % 5 == 0 ? 1.0f : 0.0f;  // identity
    }
    const float* Slot(int n) { return GlobalConstantBlock_Vector(context.block, n); }
    // Sets just the fields these tests rely on; callers zero the settings first and override
    // single fields afterwards, since a later Fill would reset them.
    static void Fill(LightSettings& l, int32_t type, float range = 10.0f) {
        l.type = type;
        l.range = range;
        l.spotAngle = 60.0f;
        l.spotCotangent = 2.0f;
        l.shapeExtent[0] = 4.0f;
        l.shapeExtent[1] = 8.0f;
        // Indices 0, 5, 10 and 15 are the diagonal. The translation (1, 2, 3) then goes into
        // localToWorld alone, so the two matrices are not inverses of each other: a result holding
        // 1, 2, 3 came from localToWorld, while light matrices built from worldToLocal show no
        // translation.
        for (int i = 0; i < 16; ++i) l.localToWorld[i] = l.worldToLocal[i] = i % 5 == 0 ? 1.0f : 0.0f;
        l.localToWorld[12] = 1;
        l.localToWorld[13] = 2;
        l.localToWorld[14] = 3;
        for (int i = 0; i < 4; ++i) l.shaderRecord.colour[i] = l.finalColour[i] = 0.5f;
    }
};

// The w components stay 0, so a w of 1 in a position slot was written by the upload, not copied
// from here.
VertexLightInput Input(int32_t kind, float angle, float range) {
    VertexLightInput in{};
    in.vectorA[0] = 1;
    in.vectorA[1] = 2;
    in.vectorA[2] = 3;
    in.vectorB[2] = 1;
    for (float& c : in.colour) c = 0.25f;
    in.values[0] = range;
    in.values[1] = 0.5f;
    in.values[2] = angle;
    in.type = kind;
    return in;
}

TEST_F(LightConstants, EightLightUploadOfThreeLightsWithOneCone) {
    const VertexLightInput inputs[3] = {Input(2, 0, 5), Input(0, 60, 4), Input(1, 0, 0)};
    keywords = 0x1E;  // bits 1-4 set before
    VertexLights8_Upload(3, inputs, &context, &globals);
    EXPECT_EQ(Vec(Slot(32)), (std::vector<float>{3, 0, 1, 0}));
    for (int s = 11; s <= 15; ++s) EXPECT_EQ(Vec(Slot(s)), Vec(kVertexLightUnusedPosition)) << s;
    for (int s = 3; s <= 7; ++s) EXPECT_EQ(Vec(Slot(s)), (std::vector<float>{0, 0, 0, 0})) << s;
    // For 60 degrees t is pi/3, so outer is cos(30°), about 0.866, and inner is cos(15°), about
    // 0.966. The second cone term is then 1 / 0.0999, about 10.0, and the last one is the range
    // squared, 4 * 4 = 16.
    const float t = 60.0f / kConeAngleDivisor * 2.0f * kConeAngleHalfTurn;
    const float outer = std::cos(t * kConeOuterFactor), inner = std::cos(t * kConeInnerFactor);
    EXPECT_EQ(Vec(Slot(25)), (std::vector<float>{outer, kLightUnit / (inner - outer), 0.5f, 16.0f}));
    EXPECT_EQ(Vec(Slot(17)), (std::vector<float>{0, 0, -1, 0}));  // -(V . direction)
    // No cone: a point light's terms; a directional light's negated direction.
    EXPECT_EQ(Vec(Slot(24)), (std::vector<float>{-1, kLightUnit, 0.5f, 25.0f}));
    // The input forward is (0, 0, 1) too, so this shows that a light without a cone does not get
    // the negated direction of slot 17, but not whether the value is copied or fixed.
    EXPECT_EQ(Vec(Slot(16)), (std::vector<float>{0, 0, 1, 0}));
    EXPECT_EQ(Vec(Slot(8)), (std::vector<float>{1, 2, 3, kLightUnit}));
    EXPECT_EQ(Vec(Slot(10)), (std::vector<float>{-1, -2, -3, 0}));
    // Bits 1-4 set beforehand are gone, and the mix of point, cone and directional lights leaves
    // bit 0 alone.
    EXPECT_EQ(keywords, KeywordMask{1});

    // One light more than the eight slots per group: the count is clamped to 8. The mask still
    // holds bit 0 from the first upload, so the keyword check also proves that it is cleared.
    const VertexLightInput nine[9] = {Input(2, 0, 1), Input(2, 0, 1), Input(2, 0, 1),
                                      Input(2, 0, 1), Input(2, 0, 1), Input(2, 0, 1),
                                      Input(2, 0, 1), Input(2, 0, 1), Input(2, 0, 1)};
    VertexLights8_Upload(9, nine, &context, &globals);
    EXPECT_EQ(Slot(32)[0], 8.0f);
    EXPECT_EQ(keywords, KeywordMask{1} << 3);  // positional, no cone
}

TEST_F(LightConstants, KeywordBitsByTypeAndProjectedTexture) {
    struct Case {
        int32_t type;
        uint8_t texture;
        KeywordMask bits;
    };
    // Types 0, 5 and 6 share bit 0 whether or not a texture is linked. Types 1 and 2 move up one
    // bit with a texture, and type 3 gets no bit even with one.
    const Case cases[] = {{0, 0, 1}, {5, 1, 1},  {6, 0, 1}, {1, 0, 2}, {1, 1, 4},
                          {2, 0, 8}, {2, 1, 16}, {3, 1, 0}, {4, 0, 0}, {7, 0, 0}};
    for (const Case& c : cases) {
        LightSettings l{};
        Fill(l, c.type);
        l.hasLinkedTexture = c.texture;
        // Starting from all ones shows both halves of the rule: stale low bits are cleared, and
        // the bits above 4 survive.
        keywords = ~KeywordMask{0};
        Light_SetKeywordBits(&l, &globals);
        EXPECT_EQ(keywords & 0x1F, c.bits) << c.type << " " << int(c.texture);
        EXPECT_EQ(keywords | 0x1F, ~KeywordMask{0});
    }
}

TEST_F(LightConstants, LightMatricesAgreeWithGlm) {
    std::mt19937 random(11);
    std::uniform_real_distribution<float> value(-2.0f, 2.0f);
    for (int round = 0; round < 50; ++round) {
        LightSettings l{};
        Fill(l, 0, 3.0f + round);
        glm::mat4 w;
        for (int i = 0; i < 16; ++i) glm::value_ptr(w)[i] = value(random);
        std::memcpy(l.worldToLocal, glm::value_ptr(w), 64);
        const float p = kLightUnit / l.range;
        const glm::mat4 s = glm::scale(glm::mat4(1.0f), glm::vec3(p));
        glm::mat4 q(1.0f);
        // glm indexes column first, so this puts z / cotangent into w; clearing column 3 removes
        // the constant 1. With cotangent 2, a point at scaled depth z gets w = z / 2.
        q[2][3] = kLightConeProjection / l.spotCotangent;
        q[3] = glm::vec4(0.0f);
        glm::mat4 t(1.0f);
        t[3] = glm::vec4(0.5f, 0.5f, 0.0f, 1.0f);
        // Extents 4 and 8 become one unit wide, z is flattened to 0, and t then moves the centre
        // to 0.5: local x from -2 to 2 maps to 0 to 1.
        const glm::mat4 planar =
            glm::scale(glm::mat4(1.0f), glm::vec3(kLightUnit / 4.0f, kLightUnit / 8.0f, 0.0f));
        struct Case {
            int32_t type;
            uint8_t texture;
            glm::mat4 expected;
        };
        // Products apply right to left: world to local first, then the scale by 1 / range, then
        // the cone projection. The directional case does not use the range.
        const Case cases[] = {{0, 0, q * s * w}, {2, 0, s * w}, {1, 1, t * planar * w}};
        for (const Case& c : cases) {
            l.type = c.type;
            l.hasLinkedTexture = c.texture;
            float out[16];
            ASSERT_TRUE(Light_ComputeLightMatrix(&l, out));
            for (int i = 0; i < 16; ++i)
                ASSERT_NEAR(out[i], glm::value_ptr(c.expected)[i], 1e-4f) << c.type << " " << i;
        }
    }
    // Nothing for a directional light without texture, area types, or terms
    // that would divide by zero.
    for (int32_t type : {1, 3, 4, 7}) {
        LightSettings l{};
        Fill(l, type);
        // The 9 is a marker: a refused type must return false and leave the caller's first element
        // as it was.
        float out[16] = {9};
        EXPECT_FALSE(Light_ComputeLightMatrix(&l, out));
        EXPECT_EQ(out[0], 9.0f);
    }
    LightSettings zeroRange{}, flatCone{};
    Fill(zeroRange, 2, 0.0f);
    Fill(flatCone, 0);
    flatCone.spotCotangent = 0.0f;
    float out[16];
    EXPECT_FALSE(Light_ComputeLightMatrix(&zeroRange, out));
    EXPECT_FALSE(Light_ComputeLightMatrix(&flatCone, out));
}

TEST_F(LightConstants, FourLightConstantsFillEmptyLanesAndClearTheKeywordWithoutLights) {
    LightSettings a{}, b{};
    Fill(a, 2, 5.0f);
    Fill(b, 2, 2.0f);
    const LightSettings* lights[3] = {&a, &a, &b};  // one pixel light, then two vertex lights
    const float factors[3] = {1.0f, 1.0f, 0.5f};
    // The vertex lights start after the one pixel light, at index 1, so lane 0 is a and lane 1 is
    // b. The null intensities count as 1.
    VertexLightListView list{lights, factors, nullptr, 1, 2, 0.25f, 0.5f, nullptr, 1.0f};
    LightList_ApplyVertexLights4(&list, &context, &globals, 0, 0);
    EXPECT_TRUE(KeywordMask_Test(&globals, kKeywordFourLights));
    // Ranges 5 and 2 give 25 / 25 = 1 and 25 / 4 = 6.25; the two empty lanes hold 1, while their
    // positions and colours are 0.
    EXPECT_EQ(Vec(Slot(84)),
              (std::vector<float>{kLightAttenuation4 / 25.0f, kLightAttenuation4 / 4.0f, 1, 1}));
    EXPECT_EQ(Vec(Slot(81)), (std::vector<float>{1, 1, 0, 0}));
    // The two fades work in opposite directions: the first enters as 1 - 0.25, giving 0.375, and
    // the last is used as it is, giving 0.125.
    EXPECT_EQ(Slot(0)[0], 0.5f * 0.75f);        // first fade: U - 0.25
    EXPECT_EQ(Slot(1)[0], 0.5f * 0.5f * 0.5f);  // last fade times its factor
    EXPECT_EQ(Vec(Slot(2)), (std::vector<float>{0, 0, 0, 0}));
    EXPECT_EQ(Vec(Slot(35)), (std::vector<float>{0, 0, 0, 0}));  // no main light

    // A marker value: without vertex lights the keyword is turned off, but the four-light slots
    // keep their old contents, so they have meaning only while the keyword is on.
    GlobalConstantBlock_Vector(context.block, 81)[0] = 42.0f;
    list.vertexCount = 0;
    // The main light is handled even with no vertex lights. It is type 2 with range 2, so its
    // matrix scale is 1 / 2 and its keyword is bit 3.
    list.mainLight = &b;
    LightList_ApplyVertexLights4(&list, &context, &globals, 0, 77);
    EXPECT_FALSE(KeywordMask_Test(&globals, kKeywordFourLights));
    EXPECT_EQ(Slot(81)[0], 42.0f);
    EXPECT_EQ(Vec(Slot(34)), (std::vector<float>{-0.0f, -0.0f, -1.0f, 0.0f}));
    EXPECT_EQ(GlobalConstantBlock_Matrix(context.block, 15)[0], 0.5f);  // slots 185.. = S x W of range 2
    EXPECT_TRUE(KeywordMask_Test(&globals, 3));
    PropertyValuesView texture;
    PropertySheet_FindValues(&context.sheet, &texture, static_cast<int32_t>(kLightTextureProperty),
                             kRecordedTextureKind);
    // An ASSERT, because the next check dereferences the data.
    ASSERT_NE(texture.data, nullptr);
    EXPECT_EQ(static_cast<const PropertyTextureValue*>(texture.data)->handle,
              77u);  // the default point texture
}

TEST_F(LightConstants, ExportRecordsByTypeAndAnUnknownTypeWritesOnlyTheType) {
    // The current settings object is kept for reinstalling at the end, since the replacement is a
    // local of this test.
    GraphicsSettingsObject* previous = GlobalSettings_Get();
    GraphicsSettingsObject settings;
    settings.colorSpace = kColorSpaceLinear;
    GlobalSettings_Install(&settings);
    LightExportRecord r;
    LightSettings cone{};
    Fill(cone, 0, 2.0f);
    Light_FillExportRecord(&cone, &r);
    EXPECT_EQ(Vec(r.position), (std::vector<float>{1, 2, 3, 1}));
    EXPECT_EQ(Vec(r.direction), (std::vector<float>{0, 0, 1, 0}));
    EXPECT_EQ(r.attenuation, kLightExportAttenuation / 4.0f);
    EXPECT_EQ(r.cone, 60.0f);
    EXPECT_EQ(r.range, 2.0f);
    EXPECT_EQ(r.colour[0], 0.5f);
    LightSettings directional{};
    // Fill leaves the range at 10, yet the attenuation must be 0: a directional light ignores its
    // range.
    Fill(directional, 1);
    Light_FillExportRecord(&directional, &r);
    EXPECT_EQ(Vec(r.position), (std::vector<float>{0, 0, 1, 0}));
    EXPECT_EQ(r.attenuation, 0.0f);
    EXPECT_EQ(r.cone, -1.0f);
    LightSettings area{};
    Fill(area, 3, 0.0f);  // no reciprocal of a zero range
    Light_FillExportRecord(&area, &r);
    EXPECT_EQ(r.cone, -1.0f);
    EXPECT_EQ(r.type, 3);
    // Changing the local is enough, as the export reads the installed object at each call; the
    // same 0.5 now comes out converted to gamma space.
    settings.colorSpace = 0;
    Light_FillExportRecord(&cone, &r);
    EXPECT_FLOAT_EQ(r.colour[0], Srgb_FromLinear(0.5f));

    LogCapture log;
    LightSettings bad{};
    Fill(bad, 9);
    bad.ownerId = 1234;
    LightExportRecord untouched;
    // A byte pattern makes any stray write visible. The type sits at offset 60, so the 60 bytes
    // before it must still match.
    std::memset(&untouched, 0x7F, sizeof(untouched));
    Light_FillExportRecord(&bad, &untouched);
    EXPECT_EQ(untouched.type, 9);
    uint8_t bytes[60];
    std::memset(bytes, 0x7F, sizeof(bytes));
    EXPECT_EQ(std::memcmp(&untouched, bytes, 60), 0);
    ASSERT_EQ(log.Count(), 1u);
    EXPECT_EQ(log.Entries()[0].instanceId, 1234);
    GlobalSettings_Install(previous);
}

TEST_F(LightConstants, BakedOnlyAndPixelRectangles) {
    struct Case {
        int32_t type;
        uint8_t valid;
        int32_t mode;
        bool bakedOnly;
    };
    // Type 4 is baked only even with no valid output record. For type 2 the record must be valid
    // and its mode must be 2; a mode of 2 in an invalid record does not count.
    const Case cases[] = {
        {4, 0, 0, true}, {2, 1, 2, true}, {2, 0, 2, false}, {2, 1, 1, false}, {2, 1, 4, false}};
    for (const Case& c : cases) {
        LightSettings l{};
        Fill(l, c.type);
        l.outputRecord.valid = c.valid;
        l.outputRecord.mode = c.mode;
        EXPECT_EQ(Light_IsBakedOnly(&l), c.bakedOnly) << c.type << " " << c.mode;
    }
    const RectInt viewport{10, 20, 200, 100};
    const float half[4] = {0.25f, 0.5f, 0.5f, 0.5f};
    // x is 0.25 * 200 = 50 and y is 0.5 * 100 = 50; the viewport origin (10, 20) is left out
    // unless the last argument is true, which gives 60 and 70.
    const RectInt a = ViewportRect_ToPixels(half, viewport, false);
    EXPECT_EQ(a.x, 50);
    EXPECT_EQ(a.y, 50);
    EXPECT_EQ(a.width, 100);
    EXPECT_EQ(a.height, 50);
    const RectInt b = ViewportRect_ToPixels(half, viewport, true);
    EXPECT_EQ(b.x, 60);
    EXPECT_EQ(b.y, 70);
    const float left[4] = {-0.1f, 0, 0.2f, 1};
    // -0.1 * 200 + 0.5 is -19.5; taking off 1 gives -20.5, which truncates to -20. Without that
    // step, truncation toward zero would give -19.
    EXPECT_EQ(ViewportRect_ToPixels(left, viewport, false).x, -20);  // a negative sum goes down by R2 first
}

TEST(DefaultMatrixRecord, EveryFieldGetsItsDefault) {
    // A value other than 1 tells the two scale copies apart from the constant field one.
    g_defaultMatrixRecordScale = 2.5f;
    DefaultMatrixRecord record;
    std::memset(&record, 0xEE, sizeof(record));
    DefaultMatrixRecord_Init(&record);
    EXPECT_EQ(record.scale[0], 2.5f);
    EXPECT_EQ(record.scale[1], 2.5f);
    EXPECT_EQ(record.one, 1.0f);
    // Reads origin and forward as one run of six floats, so forward has to stay directly behind
    // origin in the record.
    EXPECT_EQ(std::vector<float>(record.origin, record.forward + 3), (std::vector<float>{0, 0, 0, 0, 0, 1}));
    EXPECT_EQ(std::vector<float>(record.matrix, record.matrix + 16),
              (std::vector<float>{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}));
    EXPECT_EQ(record.flags[0], 1);
    EXPECT_EQ(record.flags[1], 1);
    // The scale is a global, so it goes back to 1 for tests that run later in the same process.
    g_defaultMatrixRecordScale = 1.0f;
}

}  // namespace
}  // namespace orrery
