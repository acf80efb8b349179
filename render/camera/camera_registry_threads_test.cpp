/*
 * Runs camera creation and destruction on several threads, alone and against walks of the registry
 * for a destroyed surface, and checks that the registry's count and lock return to their starting
 * state. Both tests join all threads before reading the count.
 */
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "gfx/device/render_surface.h"
#include "render/camera/camera.h"
#include "render/camera/camera_render_path.h"

namespace orrery {
namespace {

constexpr uint16_t kLabel = 40;

TEST(CameraRegistryTest, ConcurrentConstructionAndTeardownKeepTheRegistryWhole) {
    // Compared with a baseline because cameras from elsewhere may already be registered. Eight
    // threads add and remove 400 cameras in total.
    const uint64_t before = CameraRegistry.count;
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([] {
            for (int i = 0; i < 50; ++i) Camera_Destroy(Camera_Create(kLabel));
        });
    }
    for (std::thread& t : threads) t.join();
    EXPECT_EQ(CameraRegistry.count, before);
    EXPECT_EQ(CameraRegistryLock.load(), 0);
}

TEST(CameraRegistryTest, SurfaceDestructionWalksTheRegistryWhileCamerasComeAndGo) {
    const uint64_t before = CameraRegistry.count;
    RenderSurface unused;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([] {
            for (int i = 0; i < 50; ++i) Camera_Destroy(Camera_Create(kLabel));
        });
    }
    for (int t = 0; t < 4; ++t) {
        // No camera is given this surface, so the 800 walks only search while 200 cameras come and
        // go.
        threads.emplace_back([&unused] {
            for (int i = 0; i < 200; ++i) Cameras_OnSurfaceDestroyed(&unused, nullptr);
        });
    }
    for (std::thread& t : threads) t.join();
    EXPECT_EQ(CameraRegistry.count, before);
    EXPECT_EQ(CameraRegistryLock.load(), 0) << "every shared section was left";
}

}  // namespace
}  // namespace orrery
