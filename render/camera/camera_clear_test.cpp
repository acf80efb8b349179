/*
 * Checks a camera's clear colour, clear mask, viewports and background drawing against a recording
 * device. The fixture puts its own function into the background-object hook, and the tests choose
 * what it returns through a static pointer. Each test sets camera fields directly, calls the
 * function under test and then reads the colour, the recorded device calls or the trace of events.
 */
#include <gtest/gtest.h>

#include "gfx/device/recording_device_testing.h"
#include "render/camera/camera_render_test_support.h"

namespace orrery {
namespace {

class CameraClear : public testing::CameraRenderFixture {
protected:
    // The hook's lambda captures nothing, so the object it returns has to live in a static. That
    // static outlasts a single test.
    static inline EngineObject* background = nullptr;
    void SetUp() override {
        CameraRenderFixture::SetUp();
        // The tests point this at objects on their own stack, so a pointer kept from an earlier
        // test would dangle.
        background = nullptr;
        backgroundObject.Edit().backgroundObject = [](Camera*) { return background; };
    }
    ScopedHooks<CameraBackgroundObjectHooks> backgroundObject{g_cameraBackgroundObjectHooks};
    ScopedHooks<CameraBackgroundDrawHooks> backgroundDraw{g_cameraBackgroundDrawHooks};
};

TEST_F(CameraClear, DefaultBackgroundInLinearOutput) {
    RenderDevice_SetLinearOutput(true);
    camera->clearFlags = 2;
    float color[4];
    Camera_GetClearColor(camera, color);
    // The stored red is 49/255 = 0.1922, and ((0.1922 + 0.055) / 1.055)^2.4 is about 0.0307.
    EXPECT_NEAR(color[0], 0.0307f, 1e-4f);
    EXPECT_NEAR(color[1], 0.0742f, 1e-4f);
    EXPECT_NEAR(color[2], 0.1912f, 1e-4f);
    EXPECT_EQ(color[3], 0.0f);
    RenderDevice_SetLinearOutput(false);
    Camera_GetClearColor(camera, color);
    EXPECT_FLOAT_EQ(color[0], 49.0f / 255.0f) << "gamma output keeps the stored colour";
    EngineObject object(testing::kCameraTestLabel);
    background = &object;
    // Both conditions are needed for the zero colour: the background flag and an object from the
    // hook.
    camera->clearFlags = 1;
    Camera_GetClearColor(camera, color);
    EXPECT_EQ(color[0] + color[1] + color[2] + color[3], 0.0f) << "a background object clears to nothing";
}

TEST_F(CameraClear, MaskByClearFlagsAndTheViewportIsAlwaysSet) {
    EngineObject object(testing::kCameraTestLabel);
    struct Case {
        const char* name;
        int32_t clearFlags;
        bool background;
        bool colourOnly;
        int32_t mask;  // -1: no clear call
        bool viewport;
    };
    // The two -1 rows with a viewport reach an empty mask by different ways: depth only with
    // colour only is 6 & 1 = 0, and the value 9 matches no case. Flag 4 returns before the
    // viewport, hence its false.
    const Case cases[] = {
        {"background object", 1, true, false, 6, true},
        {"background without an object", 1, false, false, 7, true},
        {"solid colour", 2, false, false, 7, true},
        {"depth only", 3, false, false, 6, true},
        {"depth only, colour only", 3, false, true, -1, true},
        {"solid colour, colour only", 2, false, true, 1, true},
        {"nothing", 4, false, false, -1, false},
        {"unknown value", 9, false, false, -1, true},
    };
    const float color[4] = {1, 0, 0, 1};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The records add up over calls, so without this the counts below would include the
        // earlier cases.
        device.ClearRecords();
        background = c.background ? &object : nullptr;
        camera->clearFlags = c.clearFlags;
        Camera_Clear(camera, color, c.colourOnly);
        const auto clears = device.Calls<device_call::Clear>();
        if (c.mask < 0) {
            EXPECT_TRUE(clears.empty());
        } else {
            // The assertion ends the test here on a wrong count; going on would index an empty
            // list.
            ASSERT_EQ(clears.size(), 1u);
            EXPECT_EQ(clears[0].mask, static_cast<uint32_t>(c.mask));
        }
        ExpectCallCount<device_call::SetViewport>(device, c.viewport ? 1 : 0);
    }
}

TEST_F(CameraClear, SideBySideEyesGetTwoRectangles) {
    RenderDeviceState_Get()->camera.stereoLayout = 1;
    camera->clearFlags = 2;
    g_screenState.width = 1000;
    g_screenState.height = 500;
    // A width of 0.4 on a 1000 pixel screen is 400 pixels. That is less than half the screen, 500,
    // so the second eye starts right after the first instead of at the middle.
    const float viewport[4] = {0, 0, 0.4f, 1};
    std::memcpy(camera->normalizedViewport, viewport, sizeof(viewport));
    Camera_Clear(camera, camera->backgroundColor, false);
    const auto eyes = device.Calls<device_call::SetEyeViewport>();
    ASSERT_EQ(eyes.size(), 2u);
    EXPECT_EQ(eyes[0].viewport, (DeviceViewport{0, 0, 400, 500}));
    EXPECT_EQ(eyes[1].viewport, (DeviceViewport{400, 0, 400, 500})) << "min(target width / 2, width)";
}

TEST_F(CameraClear, BackgroundDrawsBetweenItsEvents) {
    EngineObject object(testing::kCameraTestLabel);
    background = &object;
    backgroundDraw.Edit().draw = [](EngineObject*, Camera*) { instance->Trace("background"); };
    // The object and the draw hook are already in place, so it is the clear flag alone that keeps
    // the trace empty. The events are absent as well, since the function returns before it runs
    // them.
    camera->clearFlags = 2;
    Camera_DrawBackground(camera);
    EXPECT_TRUE(trace.empty()) << "only a background camera draws its object";
    camera->clearFlags = 1;
    Camera_DrawBackground(camera);
    ASSERT_EQ(trace.size(), 3u);
    EXPECT_EQ(trace[0].what, "event 14");
    EXPECT_EQ(trace[1].what, "background");
    EXPECT_EQ(trace[2].what, "event 15");
}

}  // namespace
}  // namespace orrery
