/*
 * Compares the render utilities with GLM, with hand-worked values and with the calls a recording
 * device collects. Tests that replace the global settings, the graphics device or the default
 * state set put back the old value or zero at the end, because later tests share those globals.
 * The draw key test also brackets its work with the identity tables, which its materials and
 * shaders need.
 */
#include "render/passes/render_utils.h"

#include <gtest/gtest.h>

#include <glm/glm.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <random>

#include "core/numeric/numeric_conversions.h"
#include "gfx/material.h"
#include "gfx/device/recording_device.h"
#include "objects/identity/engine_object.h"
#include "objects/types/object_factory.h"
#include "render/materials/material_pass_services.h"
#include "gfx/device/recording_device_testing.h"
#include "core/graphics_settings.h"

namespace orrery {
namespace {

// Against GLM's column-major mat4, element by element on random inputs.
TEST(RenderUtils, MatrixProductAndTransformsAgreeWithGlm) {
    // The fixed seed gives the same matrices on each run, so a failure can be repeated.
    std::mt19937 random(5);
    std::uniform_real_distribution<float> value(-4.0f, 4.0f);
    for (int round = 0; round < 200; ++round) {
        glm::mat4 a, b;
        for (int i = 0; i < 16; ++i) {
            glm::value_ptr(a)[i] = value(random);
            glm::value_ptr(b)[i] = value(random);
        }
        float product[16];
        Matrix4_Multiply(glm::value_ptr(a), glm::value_ptr(b), product);
        const glm::mat4 expected = a * b;
        for (int i = 0; i < 16; ++i) ASSERT_NEAR(product[i], glm::value_ptr(expected)[i], 1e-4f) << i;

        const glm::vec4 v(value(random), value(random), value(random), value(random));
        float out[4];
        Matrix4_TransformVector4(glm::value_ptr(a), glm::value_ptr(v), out);
        const glm::vec4 av = a * v;
        for (int i = 0; i < 4; ++i) ASSERT_NEAR(out[i], av[i], 1e-4f);

        const glm::vec4 p = a * glm::vec4(v.x, v.y, v.z, 1.0f);
        // The return value is compared for all inputs, the coordinates only when w is clear of
        // zero.
        float point[3];
        ASSERT_EQ(Matrix4_TransformPoint(glm::value_ptr(a), v.x, v.y, v.z, point),
                  std::fabs(p.w) > kTransformPointMinW);
        // Dividing by a tiny w magnifies the rounding difference between the two computations, so
        // such points are left out. For the rest the tolerance grows with the result: a coordinate
        // of 100 may differ by about 1.
        if (std::fabs(p.w) > 1e-3f) {
            for (int i = 0; i < 3; ++i) {
                ASSERT_NEAR(point[i], p[i] / p.w, 1e-2f * std::fabs(p[i] / p.w) + 1e-3f);
            }
        }
    }
}

TEST(RenderUtils, APointAtInfinityIsZeroAndFalse) {
    float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0};  // w = 0 for every point
    float p[3] = {7, 7, 7};
    EXPECT_FALSE(Matrix4_TransformPoint(m, 1, 2, 3, p));
    EXPECT_EQ(p[0] + p[1] + p[2], 0.0f);
    // w is now 2 for every point, so z = 3 becomes 3 / 2 = 1.5.
    m[15] = 2;
    EXPECT_TRUE(Matrix4_TransformPoint(m, 1, 2, 3, p));
    EXPECT_EQ(p[2], 1.5f);
}

TEST(RenderUtils, ColoursFollowTheProjectColourSpace) {
    // Kept so that the settings object on this test's stack doesn't stay installed after the test
    // returns.
    GraphicsSettingsObject* previous = GlobalSettings_Get();
    GraphicsSettingsObject settings;
    GlobalSettings_Install(&settings);
    const float in[4] = {0.5f, 0.25f, 1.0f, 0.5f};
    float out[4];
    settings.colorSpace = 0;
    Color_ToActiveSpace(in, out);
    // Exact equality is right here, because outside a linear project the values are copied without
    // arithmetic.
    EXPECT_EQ(std::vector<float>(out, out + 4), std::vector<float>(in, in + 4));
    settings.colorSpace = kColorSpaceLinear;
    Color_ToActiveSpace(in, out);
    EXPECT_FLOAT_EQ(out[0], Srgb_ToLinear(0.5f));
    EXPECT_FLOAT_EQ(out[1], Srgb_ToLinear(0.25f));
    EXPECT_EQ(out[3], 0.5f);
    GlobalSettings_Install(previous);
}

TEST(RenderUtils, InsertRangeMovesTheTailUp) {
    LabeledArray<uint32_t> a;
    LabeledArray_Init(a, 1);
    const uint32_t first[] = {1, 2, 3};
    const uint32_t more[] = {8, 9};
    // The array goes from {1, 2, 3} to {1, 8, 9, 2, 3} when two values go in at position 1.
    // Position 99 is then clamped to the count of 5, which puts the last 8 at the end.
    LabeledArray_InsertRange(a, 0, first, first + 3);
    LabeledArray_InsertRange(a, 1, more, more + 2);
    LabeledArray_InsertRange(a, 99, more, more + 1);  // past the end: appended
    EXPECT_EQ(std::vector<uint32_t>(a.begin(), a.end()), (std::vector<uint32_t>{1, 8, 9, 2, 3, 8}));
    LabeledArray_FreeAndReset(a);
    float box[6] = {0, 0, 0, 1, 1, 1};
    // The minimum corner goes from 0 to -0.5 and the maximum from 1 to 1.5, so each side grows by
    // twice the value.
    Box_Grow(box, 0.5f);
    EXPECT_EQ(box[0], -0.5f);
    EXPECT_EQ(box[5], 1.5f);
}

}  // namespace
}  // namespace orrery

namespace orrery {
namespace {

// Makes a recording device the global one for the length of a test and restores the previous
// device before this one is destroyed.
struct DeviceUtils : ::testing::Test {
    RecordingGraphicsDevice device;
    GraphicsDevice* previous = nullptr;
    void SetUp() override { previous = SetGraphicsDevice(&device); }
    void TearDown() override { SetGraphicsDevice(previous); }
};

TEST_F(DeviceUtils, FaceAxesDrawOneClosedFaceOfTheUnitCube) {
    for (bool alternate : {false, true}) {
        for (int face = 0; face < 6; ++face) {
            // Forgets the previous face's calls, so the counts below belong to one face.
            device.ClearRecords();
            FaceAxes_Draw(face, alternate);
            EXPECT_EQ(ExpectCall<device_call::ImmediateBegin>(device).mode, 2);
            const auto points = device.Calls<device_call::ImmediateVertex>();
            ASSERT_EQ(points.size(), 5u);
            ExpectCallCount<device_call::ImmediateEnd>(device, 1);
            // One axis is fixed at +-1 for the whole face; the strip closes.
            int fixed = 0;
            // Counts the axes that keep one value over all five points. Face 0 of the first table
            // holds x at 1 while y and z both change, which gives 1. A count of 2 would mean the
            // face had collapsed to a line, and 0 that its corners don't lie in one axis-aligned
            // plane.
            for (int a = 0; a < 3; ++a) {
                bool same = true;
                for (const auto& p : points) same = same && p.position[a] == points[0].position[a];
                fixed += same;
            }
            EXPECT_EQ(fixed, 1) << face;
            EXPECT_EQ(std::vector<float>(points[0].position, points[0].position + 3),
                      std::vector<float>(points[4].position, points[4].position + 3));
        }
    }
    device.ClearRecords();
    FaceAxes_Draw(6, false);
    FaceAxes_Draw(-1, true);
    // Not even a Begin may be recorded for a face outside the range.
    EXPECT_TRUE(device.Records().empty());
}

TEST(PassRecord, StartsWithoutASlotWithItsFlagsAndTheDefaultStateSet) {
    // Set before the record is made, because the constructor copies it.
    g_defaultPassStateSet = 0xABCD;
    PassRecord* record = PassRecord_New(9);
    EXPECT_EQ(record->slot, kPassRecordNoSlot);
    EXPECT_EQ(record->flags, kPassRecordInitialFlags);
    EXPECT_EQ(record->stateSet, 0xABCDu);
    EXPECT_EQ(record->words[0] | record->words[1] | record->words[2], 0u);
    // The label passed in must reach the sheet's arrays; the record's own memory uses a different,
    // fixed label.
    for (uint16_t label : {record->sheet.names.label, record->sheet.entries.label, record->sheet.data.label})
        EXPECT_EQ(label, 9);
    const float v[4] = {1, 2, 3, 4};
    PropertySheet_SetVector(&record->sheet, 0x40000001, v, 2);  // the arrays own memory now
    PassRecord_Destroy(record, true);
    g_defaultPassStateSet = 0;

    // Raw bytes with the record's size and alignment, as PassRecord_Init requires.
    alignas(PassRecord) unsigned char local[sizeof(PassRecord)];
    PassRecord* inPlace = PassRecord_Init(local, 1);
    PropertySheet_SetVector(&inPlace->sheet, 0x40000001, v, 2);
    PassRecord_Destroy(inPlace, false);  // storage stays the caller's
}

TEST(DrawKey, TakesTheFirstPassKeyAndRefreshesKeywordsWhenTheShaderAsks) {
    IdentityTables_Init();
    RecordingGraphicsDevice device;
    GraphicsDevice* previous = SetGraphicsDevice(&device);
    // The same material setup runs without and with the refresh flag, so the refresh count is the
    // one expectation that differs.
    for (bool refresh : {false, true}) {
        Shader shader{1};
        // Two pass keys are given, and the draw key must take the first one, not the second.
        shader.passes = {{0x00030007u, 0x00040000u}, 2};
        shader.flagByte = refresh ? kShaderFlagRefreshKeywords : 0;
        Material* material = Material_CreateFromShader(&shader);
        DrawKey key;
        EXPECT_EQ(key.passKey, -1);
        DrawKey_InitFromRenderer(&key, material);
        EXPECT_EQ(key.material, material);
        EXPECT_EQ(key.passKey, 0x00030007);
        EXPECT_EQ(key.device, &device);
        EXPECT_EQ(material->keywordRefreshes, refresh ? 1 : 0);
        // The material goes before the shader it was created from. The shader is a local variable,
        // so it is taken out of the registry but not deleted.
        Object_DeleteVirtual(material);
        Object_UnregisterInstance(&shader);
    }
    // No material: the default shader's first pass.
    DrawKey key;
    DrawKey_InitFromRenderer(&key, nullptr);
    EXPECT_EQ(key.material, nullptr);
    // The key is signed and the query result unsigned, so the cast compares the same bits.
    EXPECT_EQ(static_cast<uint32_t>(key.passKey), MaterialPass_QueryState(&DefaultObject_Get()->passes, 0));
    SetGraphicsDevice(previous);
    IdentityTables_Shutdown();
}

}  // namespace
}  // namespace orrery
