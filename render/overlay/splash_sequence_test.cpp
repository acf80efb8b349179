/*
 * Checks the splash sequence and its drawing against a recording device instead of a screen.
 * SplashTest drives the state machine alone; SplashDrawTest builds on it and inspects the device
 * calls a rendered frame makes. No test waits for real time: elapsed seconds are passed to Advance
 * by hand. The record, the settings and the frame gate are globals shared by the tests, so the
 * fixtures put them back around each one.
 */
#include "render/overlay/splash_sequence.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/containers/callback_list.h"
#include "core/numeric/numeric_conversions.h"
#include "gfx/device/recording_device.h"
#include "gfx/device/recording_device_testing.h"
#include "gfx/texture_base.h"
#include "services/names/property_names.h"
#include "gfx/texture_property_write.h"
#include "gfx/material.h"
#include "objects/identity/engine_object.h"
#include "render/overlay/splash_draw.h"
#include "render/device/render_device_state.h"
#include "gfx/render_settings.h"
#include "render/overlay/splash_settings.h"

namespace orrery {
namespace {

// Filled by RecordState in call order, so a test can compare the whole run of state changes at
// once, repeats included.
std::vector<uint32_t> g_states;
void RecordState(uint32_t state) { g_states.push_back(state); }

// Gives a test a fresh splash record, default settings, both splash shaders registered by name and
// a callback that logs state changes. Logo and image objects are registered by the tests
// themselves, which must also unregister them because they live on the test's stack.
class SplashTest : public ::testing::Test {
protected:
    // The identity tables come up first, before anything is registered. The recorder is added
    // last, after the reset and the clear, so the log starts empty.
    void SetUp() override {
        IdentityTables_Init();
        // The built-in shaders the splash materials are made from, as a
        // started library has them.
        backgroundShader.name = kSplashBackgroundShaderName;
        logoShader.name = kSplashLogoShaderName;
        Shader_Register(&backgroundShader);
        Shader_Register(&logoShader);
        SplashSequence_Reset();
        g_splashSettings = SplashSettings{};
        g_states.clear();
        CallbackList_Add(&GlobalCallbacks_Get()->lists[kSplashStateListIndex],
                         reinterpret_cast<CallbackFn>(&RecordState), nullptr, nullptr);
    }
    // Undoes SetUp backwards. The reset destroys the splash materials while the shaders they were
    // made from are still registered, and the identity tables go last.
    void TearDown() override {
        CallbackList_Remove(&GlobalCallbacks_Get()->lists[kSplashStateListIndex],
                            reinterpret_cast<CallbackFn>(&RecordState), nullptr);
        SplashSequence_Reset();
        g_splashSettings = SplashSettings{};
        Shader_Unregister(&logoShader);
        Shader_Unregister(&backgroundShader);
        IdentityTables_Shutdown();
    }
    // Bound once to the global record and still used after SplashSequence_Reset, so a reset has to
    // refresh the record in place.
    SplashSequence& s = *SplashSequence_Get();
    Shader backgroundShader{0};
    Shader logoShader{0};
};

// Plays a whole sequence with the second entry's duration negative. That entry is raised to
// kSplashMinimumDuration, which is 0, so the total is 3.0 + 0 = 3.0 seconds.
TEST_F(SplashTest, TwoEntriesThenTheFadeOutWithOneCallbackPerState) {
    g_splashSettings.splashEnabled = 1;
    g_splashSettings.animationMode = 1;
    g_splashSettings.logoEntries = {{0, 3.0f}, {0, -1.0f}};
    SplashSequence_Begin(false);
    // Animation mode 1 supplies these rates itself; both custom zoom settings are still 0 here.
    EXPECT_FLOAT_EQ(s.backgroundZoomRate, 0.2f);
    EXPECT_FLOAT_EQ(s.logoZoomRate, 0.6f);
    EXPECT_FLOAT_EQ(s.totalDuration, 3.0f + kSplashMinimumDuration);
    EXPECT_EQ(s.phaseDuration, 3.0);
    SplashSequence_SetState(SplashState::ShowingLogos);  // the same state again: no callback
    // The argument is the time spent in the current phase, not a step since the last call. 2.9 is
    // short of the first entry's 3.0 seconds, and reaching exactly 3.0 is enough to move on.
    SplashSequence_Advance(2.9f);
    EXPECT_EQ(s.entryIndex, 0u);
    SplashSequence_Advance(3.0f);
    EXPECT_EQ(s.entryIndex, 1u);
    EXPECT_EQ(s.phaseDuration, static_cast<double>(kSplashMinimumDuration));
    // The phase lasts 0 seconds, so an elapsed time of 0 already ends it, and with no entry left
    // the fade-out begins.
    SplashSequence_Advance(kSplashMinimumDuration);
    EXPECT_EQ(s.state, SplashState::FadingOut);
    EXPECT_EQ(s.phaseDuration, 0.5);
    SplashSequence_Advance(0.4f);
    EXPECT_EQ(s.state, SplashState::FadingOut);
    SplashSequence_Advance(0.5f);
    EXPECT_EQ(s.state, SplashState::Finished);
    EXPECT_TRUE(SplashSequence_Tick());
    // Moving from the first entry to the second stays within ShowingLogos and adds no callback,
    // and neither does the tick after the end.
    EXPECT_EQ(g_states, (std::vector<uint32_t>{1, 2, 3}));
}

// Default settings leave splashEnabled at 0, so the record goes from NotStarted straight to
// Finished and the callbacks see only 3.
TEST_F(SplashTest, DisabledSplashFinishesAtTheFirstTick) {
    EXPECT_TRUE(SplashSequence_Tick());
    EXPECT_EQ(g_states, (std::vector<uint32_t>{3}));
}

// With no logo entries, the required logo gets a phase of its own lasting
// kSplashRequiredAloneSeconds. The alongside flag stays 0 because there is no other logo to stand
// beside.
TEST_F(SplashTest, RequiredLogoAloneForTwoSecondsAndPauseHoldsIt) {
    EngineObject logo(310);
    Object_RegisterNewInstance(&logo);
    g_splashSettings.splashEnabled = 1;
    g_splashSettings.requiredLogoShown = 1;
    g_splashSettings.requiredLogoId = logo.instanceId;
    SplashSequence_Advance(0.0f);  // the first frame begins the sequence
    EXPECT_EQ(s.state, SplashState::ShowingLogos);
    EXPECT_EQ(s.currentLogo, &logo);
    EXPECT_EQ(s.phaseDuration, 2.0);
    EXPECT_EQ(s.showRequiredAlongside, 0);
    s.paused = 1;
    // 100 seconds is far past the 2-second phase, yet a paused sequence does not move.
    SplashSequence_Advance(100.0f);
    EXPECT_EQ(s.state, SplashState::ShowingLogos);
    s.paused = 0;
    SplashSequence_Advance(2.0f);
    EXPECT_EQ(s.state, SplashState::FadingOut);

    // A missing required logo leaves the preparation unfinished.
    SplashSequence_Reset();
    // No registered object has this id. The zoom rate is already set when the lookup fails, but
    // the 5-second entry is not added to the total, which stays 0.
    g_splashSettings.requiredLogoId = -999999;
    g_splashSettings.animationMode = 1;
    g_splashSettings.logoEntries = {{0, 5.0f}};
    SplashSequence_Prepare();
    EXPECT_EQ(s.totalDuration, 0.0f);
    EXPECT_FLOAT_EQ(s.logoZoomRate, 0.6f);
    Object_UnregisterInstance(&logo);
}

TEST_F(SplashTest, EntriesWithoutTheRequiredLogoShowItAlongside) {
    EngineObject logo(310), other(310);
    Object_RegisterNewInstance(&logo);
    Object_RegisterNewInstance(&other);
    g_splashSettings.requiredLogoShown = 1;
    g_splashSettings.requiredLogoId = logo.instanceId;
    // The second id belongs to no registered object. Neither entry is the required logo, which is
    // what raises the alongside flag.
    g_splashSettings.logoEntries = {{other.instanceId, 1.0f}, {-5, 1.0f}};
    SplashSequence_Begin(true);
    EXPECT_EQ(s.showRequiredAlongside, 1);
    EXPECT_EQ(s.currentLogo, &other);
    EXPECT_EQ(s.scriptDriven, 1);
    SplashSequence_Advance(1.0f);
    EXPECT_EQ(s.currentLogo, nullptr);  // resolves to nothing, still takes its time
    g_splashSettings.logoEntries[1].logoId = logo.instanceId;
    // Begin may be called on a running sequence. It works the flag out again from the entries, and
    // now finds the required logo among them.
    SplashSequence_Begin(false);
    EXPECT_EQ(s.showRequiredAlongside, 0);
    Object_UnregisterInstance(&logo);
    Object_UnregisterInstance(&other);
}

// Adds a recording device and a 200 by 100 screen to the base fixture. Base set-up runs first and
// base teardown last, so the device is swapped while the splash globals are valid.
class SplashDrawTest : public SplashTest {
protected:
    void SetUp() override {
        SplashTest::SetUp();
        RenderDeviceState_Reset();
        previous = SetGraphicsDevice(&device);
        RenderSettings_ResetAll();
        g_screenState.width = 200;
        g_screenState.height = 100;
    }
    void TearDown() override {
        SetGraphicsDevice(previous);
        RenderDeviceState_Reset();
        RenderSettings_ResetAll();
        // One test closes the gate; opening it here keeps later tests drawing.
        g_startupFrameGateOpen = 1;
        SplashTest::TearDown();
    }
    RecordingGraphicsDevice device;
    GraphicsDevice* previous = nullptr;
};

TEST_F(SplashDrawTest, FrameClearsInLinearSpaceAndDrawsTheBackgroundQuad) {
    g_splashSettings.splashEnabled = 1;
    g_splashSettings.colorSpace = 1;
    g_splashSettings.backgroundColor[0] = 0.5f;
    g_splashSettings.backgroundColor[3] = 0.25f;
    g_splashSettings.logoEntries = {{0, 10.0f}};
    // Nothing has called Begin: the frame itself starts the sequence from NotStarted.
    ASSERT_TRUE(SplashSequence_RenderFrame(true));
    const auto clears = device.Calls<device_call::Clear>();
    ASSERT_EQ(clears.size(), 1u);
    EXPECT_EQ(clears[0].mask, 7u);
    // Only the colour channels are converted: 0.5 in sRGB is about 0.214 in linear space, while
    // alpha passes through as 0.25.
    EXPECT_FLOAT_EQ(clears[0].color[0], Srgb_ToLinear(0.5f));
    EXPECT_EQ(clears[0].color[3], 0.25f);
    // One quad, four vertices in the given order.
    const auto vertices = device.Calls<device_call::ImmVertex3>();
    ASSERT_EQ(vertices.size(), 4u);
    // Pixel corners in order around the edge, as a quad needs; a strip would want the last two
    // swapped.
    const float expected[4][2] = {{0, 0}, {0, 100}, {200, 100}, {200, 0}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(vertices[i].position[0], expected[i][0]) << i;
        EXPECT_EQ(vertices[i].position[1], expected[i][1]) << i;
    }
    EXPECT_EQ(device.Calls<device_call::BeginFrame>().size(), 1u);
    EXPECT_EQ(device.Calls<device_call::EndFrame>().size(), 1u);
}

// Outside the render loop the splash completes its own frame and presents it
// unless a script drives it (the script's frame presents); a device that is
// not ready draws nothing and is told so.
TEST_F(SplashDrawTest, FramesAreCompletedPresentedOrReportedUndrawn) {
    struct Case {
        bool scriptDriven, ready;
        size_t notReady, completed, presented;
    };
    const Case cases[] = {
        {false, true, 0, 1, 1},
        {true, true, 0, 1, 0},
        {false, false, 1, 0, 0},
    };
    g_splashSettings.splashEnabled = 1;
    g_splashSettings.logoEntries = {{0, 10.0f}};
    for (const Case& c : cases) {
        // The counts below are exact, so calls from the previous case must not remain.
        device.ClearRecords();
        device.SetReadyToRender(c.ready);
        SplashSequence_Begin(c.scriptDriven);
        EXPECT_EQ(SplashSequence_RenderFrame(true), c.ready);
        EXPECT_EQ(device.Calls<device_call::HandleNotReady>().size(), c.notReady) << c.scriptDriven;
        EXPECT_EQ(device.Calls<device_call::CompleteDraw>().size(), c.completed) << c.scriptDriven;
        EXPECT_EQ(device.Calls<device_call::PresentFrame>().size(), c.presented) << c.scriptDriven;
        if (c.ready) {
            EXPECT_EQ(ExpectCall<device_call::CompleteDraw>(device).mode, 0);
            // Completed after the frame it opened has ended.
            const std::vector<std::string> names = CallNames(device);
            // If EndFrame were missing this would be the end iterator, which is less than nothing,
            // so the check below would fail. A missing CompleteDraw is caught by the count above.
            const auto end = std::find(names.begin(), names.end(), "EndFrame");
            EXPECT_LT(end, std::find(names.begin(), names.end(), "CompleteDraw"));
        }
        EXPECT_TRUE(c.ready || device.Calls<device_call::BeginFrame>().empty());
    }
}

// The background quad puts its texture into the background material and
// draws with that material's first pass.
TEST_F(SplashDrawTest, BackgroundQuadDrawsItsTextureThroughTheMaterialsFirstPass) {
    Shader shader{1};
    shader.name = kSplashBackgroundShaderName;
    shader.passes = {{0x00120034u}, 1};
    Shader_Unregister(&backgroundShader);  // this one stands in for it
    Shader_Register(&shader);
    struct Image : TextureBase {
        Image() : TextureBase(27) {}
        int32_t DataWidth() const override { return 40; }
        int32_t DataHeight() const override { return 20; }
    } image;
    Object_RegisterNewInstance(&image);
    g_splashSettings.backgroundImageId = image.instanceId;
    g_splashSettings.splashEnabled = 1;
    g_splashSettings.logoEntries = {{0, 10.0f}};
    SplashSequence_Begin(false);
    ASSERT_NE(s.backgroundMaterial, nullptr);
    ASSERT_TRUE(SplashSequence_RenderFrame(true));
    EXPECT_EQ(ExpectCall<device_call::ImmBegin>(device).programKey, 0x00120034u);
    int32_t mainTexture = kPropertyNameNone;
    InitGlobalFromLiteral(&mainTexture, kTexturePropertyName);
    EXPECT_EQ(Material_GetTextureId(s.backgroundMaterial, mainTexture), image.instanceId);
    // The material was made from the local shader, so it must go before that shader is
    // unregistered and leaves scope; the fixture's teardown would come too late.
    SplashSequence_Reset();
    Shader_Unregister(&shader);
    Object_UnregisterInstance(&image);
}

TEST_F(SplashDrawTest, SkipAndClosedGateDrawNothing) {
    g_splashSettings.splashEnabled = 1;
    g_splashSettings.logoEntries = {{0, 10.0f}};
    g_startupFrameGateOpen = 0;
    EXPECT_FALSE(SplashSequence_RenderFrame(true));
    EXPECT_EQ(s.state, SplashState::ShowingLogos);  // the sequence still advanced
    EXPECT_TRUE(device.Calls<device_call::Clear>().empty());
    ScopedHooks<OverlayPlayerHooks> player(g_overlayPlayerHooks);
    player.Edit().splashSkipped = [] { return true; };
    EXPECT_FALSE(SplashSequence_RenderFrame(true));
    // The gate is still closed, so a false return alone would not show the skip. The Finished
    // state does, with the 10-second entry cut short.
    EXPECT_EQ(s.state, SplashState::Finished);
}

// The rectangle is x, y, width, height. On the 2:1 screen a square image keeps its full width and
// 1 / 2 = 0.5 of its height, centred at (1 - 0.5) / 2 = 0.25. At 100 by 400 the width is cut to
// 0.25, starting at 0.375.
TEST_F(SplashDrawTest, UvIsCroppedToTheScreenAspect) {
    g_splashSettings.backgroundAspect = 1.0f;
    float uv[4];
    SplashSequence_BackgroundUvRect(uv, {0, 0, 200, 100});  // twice as wide as the image
    EXPECT_FLOAT_EQ(uv[2], 1.0f);
    EXPECT_FLOAT_EQ(uv[3], 0.5f);
    EXPECT_FLOAT_EQ(uv[1], 0.25f);
    SplashSequence_BackgroundUvRect(uv, {0, 0, 100, 400});
    EXPECT_FLOAT_EQ(uv[2], 0.25f);
    EXPECT_FLOAT_EQ(uv[0], 0.375f);
}

// Style 1 scales a bright colour down, 1.0 * 0.5 = 0.5. Style 0 blends a dark one towards white,
// 0.2 * 0.625 + 0.375 = 0.5. An amount of 0 leaves the colour as it was.
TEST_F(SplashDrawTest, ContrastDarkensBrightAndBrightensDarkBackgrounds) {
    struct Case {
        int32_t style;
        float rgb;
        float amount;
        float expectedRed;
    };
    // Darken: k = (1 - 0.5 / 1) * 1 = 0.5; brighten: k = (1 - 0.5 / 0.8) * 1 = 0.375.
    for (const Case& c : {Case{1, 1.0f, 1.0f, 0.5f}, Case{0, 0.2f, 1.0f, 0.2f * 0.625f + 0.375f},
                          Case{1, 1.0f, 0.0f, 1.0f}}) {
        g_splashSettings.contrastStyle = c.style;
        g_splashSettings.contrastAmount = c.amount;
        for (int i = 0; i < 3; ++i) g_splashSettings.backgroundColor[i] = c.rgb;
        float out[4];
        SplashSequence_BackgroundColor(out);
        EXPECT_FLOAT_EQ(out[0], c.expectedRed) << c.style;
    }
}

}  // namespace
}  // namespace orrery
