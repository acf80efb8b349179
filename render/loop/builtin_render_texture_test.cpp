#include "render/loop/builtin_render_texture.h"

#include <gtest/gtest.h>

#include "gfx/device/recording_device.h"
#include "gfx/device/recording_device_testing.h"
#include "gfx/render_settings.h"
#include "services/logging/log_report.h"

namespace orrery {
namespace {

class BuiltinRenderTextureTest : public ::testing::Test {
protected:
    void SetUp() override {
        previous = SetGraphicsDevice(&device);
        screen = g_screenState;
        g_screenState.width = 640;
        g_screenState.height = 360;
    }
    void TearDown() override {
        BuiltinRenderTextureRegistry_ReleaseAll(&registry);
        g_screenState = screen;
        SetGraphicsDevice(previous);
    }
    RenderTexture* Get(int32_t index, int32_t samples = 1, int32_t width = -1) {
        return BuiltinRenderTexture_Get(&registry, index, width, -1, samples, 46, 0);
    }

    RecordingGraphicsDevice device;
    GraphicsDevice* previous = nullptr;
    ScreenState screen;
    BuiltinRenderTextureRegistry registry;
};

TEST_F(BuiltinRenderTextureTest, MadeOnFirstUseAndKeptWhileTheRequestResolvesAlike) {
    RenderTexture* first = Get(15);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->desc.width, 640) << "-1 is the screen's size";
    EXPECT_EQ(first->desc.height, 360);
    EXPECT_EQ(first->desc.colorFormat, 46u);
    EXPECT_EQ(Get(15), first);
    EXPECT_EQ(Get(15, 1, 640), first) << "an explicit screen width names the same texture";
    ExpectCallCount<device_call::CreateRenderSurface>(device, 1);
    ExpectCallCount<device_call::DestroyRenderSurface>(device, 0);

    RenderTexture* other = Get(3);
    ASSERT_NE(other, nullptr);
    EXPECT_NE(other, first) << "each index keeps a texture of its own";
    EXPECT_EQ(Get(15), first);
}

TEST_F(BuiltinRenderTextureTest, ADifferentRequestReplacesTheKeptTexture) {
    struct Case {
        const char* name;
        void (*change)();
        int32_t samples;
    };
    const Case cases[] = {
        {"the screen resized", [] { g_screenState.width = 800; }, 1},
        {"another sample count", [] {}, 4},
    };
    for (const Case& c : cases) {
        device.ClearRecords();
        ASSERT_NE(Get(15), nullptr) << c.name;
        const RenderSurfaceHandle kept = Get(15)->surface;
        c.change();
        RenderTexture* remade = Get(15, c.samples);
        ASSERT_NE(remade, nullptr) << c.name;
        EXPECT_EQ(ExpectCall<device_call::DestroyRenderSurface>(device).surface, kept) << c.name;
        EXPECT_EQ(remade->desc.width, g_screenState.width) << c.name;
        EXPECT_EQ(remade->desc.settingA, c.samples) << c.name;
        g_screenState.width = 640;
        BuiltinRenderTextureRegistry_ReleaseAll(&registry);
    }
}

TEST_F(BuiltinRenderTextureTest, AnIndexOutsideTheTableIsRefusedWithAReport) {
    for (const int32_t index : {-1, kBuiltinRenderTextureCount}) {
        LogCapture log;
        EXPECT_EQ(Get(index), nullptr) << index;
        EXPECT_TRUE(log.Contains("outside the table")) << index;
    }
    EXPECT_EQ(BuiltinRenderTexture_Get(nullptr, 15, -1, -1, 1, 46, 0), nullptr);
    ExpectCallCount<device_call::CreateRenderSurface>(device, 0);
}

TEST_F(BuiltinRenderTextureTest, ReleaseDestroysEveryTextureAndTheNextRequestMakesOneAnew) {
    const RenderSurfaceHandle a = Get(15)->surface;
    const RenderSurfaceHandle b = Get(0)->surface;
    BuiltinRenderTextureRegistry_ReleaseAll(&registry);
    const auto destroyed = device.Calls<device_call::DestroyRenderSurface>();
    ASSERT_EQ(destroyed.size(), 2u);
    EXPECT_TRUE((destroyed[0].surface == a && destroyed[1].surface == b) ||
                (destroyed[0].surface == b && destroyed[1].surface == a));
    ASSERT_NE(Get(15), nullptr);
    ExpectCallCount<device_call::CreateRenderSurface>(device, 3);
}

TEST_F(BuiltinRenderTextureTest, ARefusedSurfaceLeavesTheSlotEmpty) {
    SetGraphicsDevice(nullptr);
    EXPECT_EQ(Get(15), nullptr);
    SetGraphicsDevice(&device);
    EXPECT_NE(Get(15), nullptr) << "a later request makes it";
}

}  // namespace
}  // namespace orrery
