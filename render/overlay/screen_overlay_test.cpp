/*
 * Draws overlay images of known sizes on a recording device and reads back the vertices, to check
 * the choice of image, its placement and the refusal of unusable draws or resources. The fixture
 * registers its own textures under the names in the overlay table and one shader for the copy
 * material. The table, the settings and the registries are global, so each test sets them up
 * afresh and undoes it afterwards.
 */
#include "render/overlay/screen_overlay.h"

#include <gtest/gtest.h>

#include "gfx/device/recording_device.h"
#include "gfx/material.h"
#include "gfx/passes/blit_variants.h"
#include "gfx/passes/pass_test_support.h"
#include "gfx/shader_resource.h"
#include "gfx/texture_base.h"
#include "objects/identity/engine_object.h"
#include "render/device/render_device_state.h"
#include "render/materials/material_pass_draw.h"
#include "gfx/textures/builtin_resources.h"
#include "gfx/render_settings.h"
#include "render/overlay/splash_settings.h"
#include "services/logging/log_report.h"

namespace orrery {
namespace {

// Reports a size and nothing else, which is all the placement code asks of an image.
class SizedTexture : public TextureBase {
public:
    SizedTexture(int32_t w, int32_t h) : TextureBase(27), w_(w), h_(h) {}
    int32_t DataWidth() const override { return w_; }
    int32_t DataHeight() const override { return h_; }

private:
    int32_t w_, h_;
};

class ScreenOverlayTest : public ::testing::Test {
protected:
    void SetUp() override {
        IdentityTables_Init();
        PreparedVariantTable_Reset();
        // The shader takes the first prepared variant's name, so that PreparedVariant_Get(0) can
        // build the copy material from it. It has a single pass, which makes 0 the only valid pass
        // index.
        copy.name = kPreparedVariantShaderNames[0];
        Shader_SetPasses(&copy, 1);
        Object_RegisterNewInstance(&copy);
        Shader_Register(&copy);
        previous = SetGraphicsDevice(&device);
        RenderSettings_ResetAll();
        g_screenState.width = 400;
        g_screenState.height = 300;
        g_overlayImageSettings = OverlayImageSettings{};
        OverlayImageTable* table = OverlayImageTable_Get();
        // Slot 3 has no name to register under, so it is left out.
        for (size_t i : {0u, 1u, 2u, 4u}) {
            // The table keeps loaded textures between tests. Clearing the slot forces a new
            // lookup, which finds this fixture's image.
            table->entries[i].texture = nullptr;
            BuiltinResources_Register(table->entries[i].name, &images[i]);
        }
    }
    void TearDown() override {
        OverlayImageTable* table = OverlayImageTable_Get();
        for (size_t i : {0u, 1u, 2u, 4u}) {
            BuiltinResources_Unregister(table->entries[i].name);
            // The cached pointer refers to a member of this fixture and must not remain in the
            // table after it.
            table->entries[i].texture = nullptr;
        }
        g_overlayImageSettings = OverlayImageSettings{};
        SetGraphicsDevice(previous);
        RenderSettings_ResetAll();
        Shader_Unregister(&copy);
        Object_UnregisterInstance(&copy);
        PreparedVariantTable_Reset();
    }
    // Heights tell the images apart.
    float DrawnHeight() {
        const auto v = device.Calls<device_call::ImmVertex3>();
        // No vertices means nothing was drawn, reported as height 0.
        if (v.size() < 2) return 0;
        // The first vertex is on the top edge and the second on the bottom edge, so the difference
        // is the image's height.
        return v[0].position[1] - v[1].position[1];
    }
    RecordingGraphicsDevice device;
    GraphicsDevice* previous = nullptr;
    Shader copy{1};  // the plain copy material's shader
    SizedTexture images[5] = {{40, 10}, {40, 11}, {40, 12}, {0, 0}, {40, 14}};
};

TEST_F(ScreenOverlayTest, ImageChoiceFollowsTheFlagsInOrder) {
    struct Case {
        uint8_t image1, image2, centred, hide0;
        float height;  // 0: nothing drawn
    };
    // The flags are listed in order of precedence. In the third case the centred image is drawn
    // although image 0 is hidden; in the fourth nothing else is chosen, so hiding it leaves the
    // screen empty.
    for (const Case& c : {Case{1, 1, 1, 0, 11}, Case{0, 1, 1, 0, 12}, Case{0, 0, 1, 1, 14},
                          Case{0, 0, 0, 1, 0}, Case{0, 0, 0, 0, 10}}) {
        // Calls from the case before would otherwise come first and supply the height.
        device.ClearRecords();
        g_overlayImageSettings.useImage1 = c.image1;
        g_overlayImageSettings.useImage2 = c.image2;
        g_overlayImageSettings.useCentredImage = c.centred;
        g_overlayImageSettings.hideImage0 = c.hide0;
        ScreenOverlay_Draw();
        EXPECT_EQ(DrawnHeight(), c.height)
            << int(c.image1) << int(c.image2) << int(c.centred) << int(c.hide0);
    }
    g_overlayImageSettings.overlayDisabled = 1;
    device.ClearRecords();
    ScreenOverlay_Draw();
    EXPECT_TRUE(device.Calls<device_call::ImmVertex3>().empty());
    g_overlayImageSettings.overlayDisabled = 0;
    // The scope gives back the previous hooks when the test ends.
    ScopedHooks<OverlayPlayerHooks> player(g_overlayPlayerHooks);
    player.Edit().overlaySuppressed = [] { return true; };
    EXPECT_TRUE(ScreenOverlay_IsSuppressed());
}

TEST_F(ScreenOverlayTest, NegativeCoordinatesCountFromTheFarEdgeAndTheRectangleIsFlipped) {
    const float white[4] = {1, 1, 1, 1};
    EXPECT_EQ(OverlayImage_DrawAt(0, -1.0f, 5.0f, white), 10);
    const auto v = device.Calls<device_call::ImmVertex3>();
    ASSERT_EQ(v.size(), 4u);
    // x = 400 - 40 - 1 + 1: flush with the right edge; {x, y + h, w, -h}.
    EXPECT_EQ(v[0].position[0], 360.0f);
    // With y = 5 and a height of 10 the first vertex is at 5 + 10 = 15 and the second at 15 - 10 =
    // 5.
    EXPECT_EQ(v[0].position[1], 15.0f);
    EXPECT_EQ(v[1].position[1], 5.0f);
    EXPECT_EQ(v[2].position[0], 400.0f);
    const auto colours = device.Calls<device_call::ImmColor4>();
    ASSERT_EQ(colours.size(), 1u);
    // A missing image draws nothing and answers 0.
    OverlayImageTable_Get()->entries[1].texture = nullptr;
    // Both steps are needed for a missing image: a cached texture would be returned without any
    // lookup, and a registered name would load it again.
    BuiltinResources_Unregister(OverlayImageTable_Get()->entries[1].name);
    EXPECT_EQ(OverlayImage_DrawAt(1, 0, 0, white), 0);
}

// The draw is checked before anything reaches the device: no material, or
// a pass the material's shader lacks, is an error and draws nothing.
TEST_F(ScreenOverlayTest, ADrawWithoutAMaterialOrItsPassIsReportedAndDrawsNothing) {
    Material* material = PreparedVariant_Get(0);
    ASSERT_NE(material, nullptr);
    const float destination[4] = {0, 10, 40, -10}, source[4] = {0, 0, 1, 1};
    const struct {
        const char* what;
        Material* material;
        int32_t pass;
        bool drawn;
    } kCases[] = {{"no material", nullptr, 0, false},
                  {"a pass past the shader's", material, 1, false},
                  {"a negative pass", material, -1, false},
                  {"its one pass", material, 0, true}};
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.what);
        device.ClearRecords();
        // A new capture for each case, so the count covers this draw alone.
        LogCapture log;
        MaterialPassDraw_Checked(&images[0], destination, source, {255, 255, 255, 255}, c.material, c.pass);
        EXPECT_EQ(log.Count(), c.drawn ? 0u : 1u);
        // A drawn image is one quad of four vertices.
        EXPECT_EQ(device.Calls<device_call::ImmVertex3>().size(), c.drawn ? 4u : 0u);
    }
}

TEST_F(ScreenOverlayTest, AResourceOfAnotherClassIsNoImage) {
    EngineObject notAnImage(27);
    // This takes the name that belongs to images[2]. The lookup then returns an object, but the
    // cast to a texture gives null, so the slot stays empty.
    BuiltinResources_Register(OverlayImageTable_Get()->entries[2].name, &notAnImage);
    EXPECT_EQ(OverlayImage_Get(OverlayImageTable_Get(), 2), nullptr);
}

}  // namespace
}  // namespace orrery
