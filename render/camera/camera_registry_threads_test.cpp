#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "render/camera/camera.h"

namespace orrery {
namespace {

constexpr uint16_t kLabel = 40;

TEST(CameraRegistryTest, ConcurrentConstructionAndTeardownKeepTheRegistryWhole) {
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

}  // namespace
}  // namespace orrery
