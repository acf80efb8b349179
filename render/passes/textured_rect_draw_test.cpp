/*
 * Runs textured rectangle draws against a recording device. The draw tests change the fixture's
 * request, call the checked draw and read back the recorded calls, the vertex bytes and the log
 * entries; two further tests call the snapping and property functions directly. The current
 * device, screen size, built-in shader slots and colour settings are globals, so the fixture sets
 * or clears them around each test. Tests that loop over cases clear the device's records first, as
 * their call counts would otherwise add up from case to case.
 */
#include "render/passes/textured_rect_draw.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "core/numeric/numeric_conversions.h"
#include "gfx/device/recording_device.h"
#include "gfx/device/recording_device_testing.h"
#include "gfx/passes/full_screen_pass.h"
#include "render/materials/material_pass_services.h"
#include "core/graphics_settings.h"
#include "services/logging/log_report.h"
#include "gfx/render_settings.h"

namespace orrery {
namespace {

// Gives a texture a known size without any pixels, since borders are in pixels and have to be
// divided by the size to become texture coordinates. The fixture's 64 x 32 is not square, so a
// mix-up of the two axes changes the expected numbers. Both sizes must be nonzero because the
// constructor divides by them.
class SizedTexture : public TextureBase {
public:
    SizedTexture(int32_t w, int32_t h) : TextureBase(2), width(w), height(h) {
        texelSize[0] = 1.0f / static_cast<float>(w);
        texelSize[1] = 1.0f / static_cast<float>(h);
    }
    int32_t DataWidth() const override { return width; }
    int32_t DataHeight() const override { return height; }
    int32_t width, height;
};

class TexturedRectDrawTest : public ::testing::Test {
protected:
    void SetUp() override {
        previous = SetGraphicsDevice(&device);
        device.BeginFrame();  // rectangles are drawn within a frame
        // TearDown leaves the screen size alone, so this zero also undoes the width of 100 set by
        // the snapping test.
        g_screenState.width = 0;  // unsnapped unless a test asks
        shader.name = "Test/Rect";
        shader.passes.count = 3;
        shader.passes = MaterialPassData{{10, 11, 12}, 3};
        request.screenRect = RectF{10, 20, 100, 50};
        request.texture = &texture;
        request.shader = &shader;
    }
    // Resets the globals that may still point at objects of the finished test: the device is a
    // fixture member, while a built-in slot or the installed settings can name a local of the test
    // body.
    void TearDown() override {
        SetGraphicsDevice(previous);
        ShaderPassContexts_Clear();
        for (Shader*& slot : BuiltinShaderSlot) slot = nullptr;
        GlobalSettings_Install(nullptr);
        RenderSettings_ResetAll();
    }
    // Copies the last written geometry out of its raw bytes. The vertex count comes from the byte
    // size, so 96 bytes give 4 vertices and 384 give 16.
    std::vector<TexturedRectVertex> WrittenVertices() {
        const auto& end = ExpectLastCall<device_call::EndDynamicGeometry>(device);
        std::vector<TexturedRectVertex> v(end.vertices.size() / sizeof(TexturedRectVertex));
        std::memcpy(v.data(), end.vertices.data(), v.size() * sizeof(TexturedRectVertex));
        return v;
    }

    RecordingGraphicsDevice device;
    GraphicsDevice* previous = nullptr;
    SizedTexture texture{64, 32};
    Shader shader{2};
    TexturedRectRequest request;
};

TEST_F(TexturedRectDrawTest, PassIndexSelectsThePassesApplied) {
    struct Case {
        int32_t passIndex;
        size_t applied;
        size_t reports;
        uint32_t lastState;
    };
    // The states are 10, 11 and 12 for passes 0 to 2. Index -1 applies all three and ends on 12,
    // index 0 ends on 10, and index 3 is one past the last pass, so it is reported once and the
    // state keeps its initial 0.
    const Case cases[] = {{-1, 3, 0, 12}, {2, 1, 0, 12}, {0, 1, 0, 10}, {3, 0, 1, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.passIndex);
        device.ClearRecords();
        request.passIndex = c.passIndex;
        uint32_t state = 0;
        LogCapture log;
        TexturedRectDraw_Checked(request, &state);
        EXPECT_EQ(device.Calls<device_call::ApplyPropertySheet>().size(), c.applied);
        EXPECT_EQ(device.Calls<device_call::DrawDynamicGeometry>().size(), c.applied);
        EXPECT_EQ(log.Count(), c.reports);
        if (c.reports != 0) {
            EXPECT_EQ(log.Entries()[0].line, 587);
            EXPECT_TRUE(log.Contains("Test/Rect"));
        }
        EXPECT_EQ(state, c.lastState);
    }
}

TEST_F(TexturedRectDrawTest, APassThatCannotBeDrawnIsAppliedOnly) {
    // The flag shares the state word with the low bits. Pass 1 still counts as applied, giving
    // three applies, but its draw is skipped, giving two.
    shader.passes.states[1] = kPassStateNotApplicable | 5u;
    TexturedRectDraw_Checked(request, nullptr);
    EXPECT_EQ(device.Calls<device_call::ApplyPropertySheet>().size(), 3u);
    EXPECT_EQ(device.Calls<device_call::DrawDynamicGeometry>().size(), 2u);
}

TEST_F(TexturedRectDrawTest, RefusedRequestsAreReportedAndNotDrawn) {
    struct Case {
        const char* what;
        bool texture;
        bool shader;
        int32_t errors;
        int32_t line;
    };
    // Each row breaks one condition and leaves the earlier ones satisfied, so exactly one report
    // is expected. The last column is the source line that the report carries, which has to follow
    // when the reports move in the drawing code.
    const Case cases[] = {
        {"no texture", false, true, 0, 536},
        {"no shader and no built-in", true, false, 0, 552},
        {"shader with errors", true, true, 2, 570},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        device.ClearRecords();
        request.texture = c.texture ? &texture : nullptr;
        request.shader = c.shader ? &shader : nullptr;
        shader.errorCount = c.errors;
        LogCapture log;
        TexturedRectDraw_Checked(request, nullptr);
        ASSERT_EQ(log.Count(), 1u);
        EXPECT_EQ(log.Entries()[0].line, c.line);
        ExpectCallCount<device_call::DrawDynamicGeometry>(device, 0);
        ExpectCallCount<device_call::ApplyPropertySheet>(device, 0);
    }
    // Without a shader the first built-in slot is used once the registry has it.
    Shader builtin{2};
    // The lookup goes by name, so the shader needs the slot's exact name and must be registered
    // before the draw. The slot is still null here, because the earlier case without a shader
    // found nothing to put in it.
    builtin.name = kBuiltinShaderSlotNames[0];
    builtin.passes.count = 1;
    Shader_Register(&builtin);
    device.ClearRecords();
    request.shader = nullptr;
    request.texture = &texture;
    TexturedRectDraw_Checked(request, nullptr);
    EXPECT_EQ(BuiltinShaderSlot[0], &builtin);
    ExpectCallCount<device_call::DrawDynamicGeometry>(device, 1);
    // The shader is a local, so it has to leave the registry before the scope ends; TearDown then
    // clears the slot that still points at it.
    Shader_Unregister(&builtin);
}

TEST_F(TexturedRectDrawTest, QuadOrNineSliceGeometry) {
    struct Case {
        RectBorders borders;
        uint32_t vertices;
        uint32_t indices;
    };
    // A quad is 4 corners and two triangles, 6 indices. One nonzero border is enough for the 4 x 4
    // grid of 16 vertices, whose 9 cells take 9 x 6 = 54 indices, even where some cells have no
    // area.
    const Case cases[] = {{{0, 0, 0, 0}, 4, 6}, {{8, 0, 0, 0}, 16, 54}, {{0, 0, 0, 4}, 16, 54}};
    // Starts at 0.25 and is 0.5 wide, so u runs from 0.25 to 0.75 rather than to 0.5.
    request.sourceRect = RectF{0.25f, 0.0f, 0.5f, 1.0f};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.vertices);
        device.ClearRecords();
        request.borders = c.borders;
        TexturedRectDraw_Checked(request, nullptr);
        const auto& begin = ExpectLastCall<device_call::BeginDynamicGeometry>(device);
        EXPECT_EQ(begin.vertexStride, 24u);
        EXPECT_EQ(begin.vertexCount, c.vertices);
        EXPECT_EQ(begin.indexCount, c.indices);
        EXPECT_EQ(begin.kind, 2);
        const auto& end = ExpectLastCall<device_call::EndDynamicGeometry>(device);
        EXPECT_EQ(end.vertexCount, c.vertices);
        EXPECT_EQ(end.indexCount, c.indices);
        const std::vector<TexturedRectVertex> v = WrittenVertices();
        const TexturedRectVertex& first = v.front();
        const TexturedRectVertex& last = v.back();
        EXPECT_FLOAT_EQ(first.x, 10.0f);
        EXPECT_FLOAT_EQ(first.y, 20.0f);
        EXPECT_FLOAT_EQ(last.x, 110.0f);
        EXPECT_FLOAT_EQ(last.y, 70.0f);
        EXPECT_FLOAT_EQ(first.u, 0.25f);
        EXPECT_FLOAT_EQ(last.u, 0.75f);
        if (c.vertices == 16) {
            // The inner columns moved in by the borders in pixels and texels.
            EXPECT_FLOAT_EQ(v[1].x, 10.0f + static_cast<float>(c.borders.left));
            // A left border of 8 pixels is 8 / 64 = 0.125 of the texture, which puts the inner
            // column at u = 0.375 and x = 18.
            EXPECT_FLOAT_EQ(v[1].u, 0.25f + static_cast<float>(c.borders.left) / 64.0f);
            EXPECT_FLOAT_EQ(v[12].y, 70.0f);
            // Rows hold four vertices, so vertex 8 starts the third row and vertex 12 the last. A
            // bottom border of 4 gives y = 66 and v = 1 - 4 / 32 = 0.875; with no bottom border
            // the two rows coincide.
            EXPECT_FLOAT_EQ(v[8].y, 70.0f - static_cast<float>(c.borders.bottom));
            EXPECT_FLOAT_EQ(v[8].v, 1.0f - static_cast<float>(c.borders.bottom) / 32.0f);
        }
        // Every index names a written vertex.
        const uint16_t* idx = reinterpret_cast<const uint16_t*>(end.indices.data());
        for (uint32_t i = 0; i < c.indices; ++i) EXPECT_LT(idx[i], c.vertices);
    }
}

TEST_F(TexturedRectDrawTest, ColourGoesToLinearBytesInALinearProject) {
    GraphicsSettingsObject settings{};
    settings.colorSpace = kColorSpaceLinear;
    GlobalSettings_Install(&settings);
    request.colour = ColorRGBA32{128, 255, 0, 77};
    TexturedRectDraw_Checked(request, nullptr);
    const TexturedRectVertex v = WrittenVertices()[0];
    // Adding 0.5 before the cast rounds to the nearest byte. Under the sRGB curve 128 becomes
    // about 0.216, which is byte 55, while 0 and 255 map to themselves.
    EXPECT_EQ(v.colour[0], static_cast<uint8_t>(Srgb_ToLinear(128.0f / 255.0f) * 255.0f + 0.5f));
    EXPECT_EQ(v.colour[1], 255);
    EXPECT_EQ(v.colour[2], 0);
    EXPECT_EQ(v.colour[3], 77);  // alpha as given
    // The settings object is changed in place without installing it again, so this also checks
    // that the colour space is looked up at each draw.
    settings.colorSpace = 0;
    TexturedRectDraw_Checked(request, nullptr);
    EXPECT_EQ(WrittenVertices()[0].colour[0], 128);
}

TEST_F(TexturedRectDrawTest, ARefusingWriterDrawsNothingAndReportsNothing) {
    void* vertices = nullptr;
    uint16_t* indices = nullptr;
    // Leaves a geometry write open on purpose, so the draw's own begin call is the one refused.
    ASSERT_TRUE(device.BeginDynamicGeometry(1, 1, 24, 2, 0, &vertices, &indices));  // already open
    LogCapture log;
    TexturedRectDraw_Checked(request, nullptr);
    EXPECT_EQ(log.Count(), 0u);
    ExpectCallCount<device_call::DrawDynamicGeometry>(device, 0);
    ExpectCallCount<device_call::ApplyPropertySheet>(device, 0);
}

TEST_F(TexturedRectDrawTest, PixelSnapRoundsThroughTheScreenMatrixOnlyWithAScreen) {
    // With both matrices as identity the point is already in the -1 to 1 screen range, so the
    // expected pixels can be worked out by hand.
    const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    device.SetProjectionMatrix(identity);
    device.SetViewMatrix(identity);
    const float point[2] = {0.1234f, -0.5f};
    float out[2], pixel[2];
    g_screenState.width = 0;
    PixelSnap_Point(out, point, pixel, &device);
    EXPECT_EQ(out[0], 0.1234f);
    EXPECT_EQ(pixel[0], 0.1234f);
    g_screenState.width = 100;
    g_screenState.height = 10;
    PixelSnap_Point(out, point, pixel, &device);
    EXPECT_FLOAT_EQ(pixel[0], 56.0f);  // (0.1234 / 2 + 0.5) x 100 = 56.17
    EXPECT_FLOAT_EQ(pixel[1], 3.0f);   // 2.5 rounds away from zero
    // The way back from pixels: 56 / 100 x 2 - 1 = 0.12, and for y 3 / 10 x 2 - 1 = -0.4.
    EXPECT_NEAR(out[0], 0.12f, 1e-6f);
    EXPECT_NEAR(out[1], -0.4f, 1e-6f);
    RectF snapped, pixels;
    PixelSnap_Rect(&snapped, RectF{0.1234f, -0.5f, 0.5f, 1.0f}, &pixels, &device);
    EXPECT_NEAR(snapped.x, 0.12f, 1e-6f);
    // The width is the distance between two snapped edges, not a rounded width. The right edge is
    // 0.1234 + 0.5 = 0.6234, which lands on 81.17 and rounds to 81.
    EXPECT_FLOAT_EQ(pixels.width, 25.0f);  // 81 - 56
}

TEST_F(TexturedRectDrawTest, SourceTextureBindingAndShapeProperties) {
    PropertySheet sheet(77);
    PropertySheet_SetTexture(&sheet, kMainTexturePropertyId, 0, 2, 0);  // companions not made yet
    PropertySheet_BindSourceTexture(&sheet, &texture);
    PropertyValuesView view;
    PropertySheet_FindValues(&sheet, &view, kMainTexturePropertyId, kPropertyKindTexture);
    const auto* value = static_cast<const PropertyTextureValue*>(view.data);
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(value->handle, static_cast<uint32_t>(texture.instanceId));
    // An index of -1 stands for a companion value that does not exist yet; binding has to create
    // both, even though the texture property was already in the sheet.
    EXPECT_NE(value->texelSizeIndex, -1);
    EXPECT_NE(value->hdrIndex, -1);

    // Corner radii clamp to [0, min(w, h) x fraction]; default shape vectors are not written.
    const float corners[4] = {-1.0f, 5.0f, 30.0f, 100.0f};
    const float defaults[4] = {0, 0, 0, 0};
    const float* shapes[4] = {corners, defaults, nullptr, nullptr};
    // The height of -3 counts as 0, which makes the corner limit 0 as well, so even the radius of
    // 100 comes out as 0.
    RectShape_SetProperties(&sheet, RectF{0, 0, 40, -3}, shapes, 1);
    float rect[4], clamped[4];
    PropertySheet_CopyVectors(rect, &sheet, kRectShapePropertyId);
    PropertySheet_CopyVectors(clamped, &sheet, kRectCornerPropertyId);
    EXPECT_EQ(rect[3], 0.0f);  // negative height as 0
    EXPECT_EQ(clamped[0], 0.0f);
    EXPECT_EQ(clamped[3], 0.0f);  // min(40, 0) x fraction
    // Slot 1 was given a vector equal to the default, so no entry for it may appear in the sheet.
    EXPECT_EQ(PropertySheet_CountVectors(&sheet, kRectShapeVectorIds[1]), 0u);
}

}  // namespace
}  // namespace orrery
