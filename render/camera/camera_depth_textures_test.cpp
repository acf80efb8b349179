#include <gtest/gtest.h>

#include "render/camera/camera.h"
#include "render/camera/camera_test_support.h"
#include "services/log_report.h"

namespace orrery {
namespace {

class CameraDepthTextureMode : public testing::CameraFixture {
protected:
    void TearDown() override {
        cameraHooks.depthTextureModeChanged = nullptr;
        CameraFixture::TearDown();
    }
};

TEST_F(CameraDepthTextureMode, MotionVectorsAlwaysComeWithDepth) {
    static Camera* notified;
    static int notifications;
    notifications = 0;
    cameraHooks.depthTextureModeChanged = [](Camera* c) {
        notified = c;
        ++notifications;
    };
    struct Case {
        int32_t mode, stored;
        bool warns;
    };
    const Case cases[] = {{4, 5, true},  {6, 7, true},  {5, 5, false},
                          {0, 0, false}, {2, 2, false}, {7, 7, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        LogCapture log;
        Camera_SetDepthTextureMode(camera, c.mode);
        EXPECT_EQ(camera->depthTextureMode, c.stored);
        ASSERT_EQ(log.Count(), c.warns ? 1u : 0u);
        if (c.warns) {
            EXPECT_EQ(log.Entries()[0].mode, 512u);
            EXPECT_EQ(log.Entries()[0].instanceId, camera->instanceId);
            EXPECT_NE(log.Entries()[0].message.find(Object_GetName(entity.get())), std::string::npos);
        }
    }
    EXPECT_EQ(notified, camera);
    EXPECT_EQ(notifications, static_cast<int>(std::size(cases)));
}

}  // namespace
}  // namespace orrery
