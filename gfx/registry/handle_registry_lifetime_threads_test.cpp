// The thread that ends device frames walks the registry list while the main
// thread creates and destroys registries: the walk must never visit a
// registry that is being built or torn down.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "gfx/device/graphics_device.h"
#include "gfx/registry/handle_registry.h"

namespace orrery {
namespace {

TEST(RegistryLifetimeThreads, EndOfFrameWalksTheListWhileRegistriesComeAndGo) {
    // No device: fences are null and pass at once, so every end of frame
    // frees what the one before it stamped.
    GraphicsDevice* previous = SetGraphicsDevice(nullptr);
    HandleRegistry* steady = HandleRegistry_Create(nullptr, 0);
    std::atomic<bool> stop{false};
    std::thread frames([&] {
        while (!stop.load(std::memory_order_acquire)) HandleRegistry_OnEndOfFrame(nullptr, 0);
    });
    std::vector<HandleRegistry*> live;
    for (int round = 0; round < 100; ++round) {
        live.push_back(HandleRegistry_Create(nullptr, 0));
        if (round % 3 == 2) {
            HandleRegistry_Destroy(live.front());
            live.erase(live.begin());
        }
    }
    for (HandleRegistry* registry : live) HandleRegistry_Destroy(registry);
    stop.store(true, std::memory_order_release);
    frames.join();
    HandleRegistry_OnEndOfFrame(nullptr, 0);
    // Every earlier record passed and went: the one just stamped and the new
    // current one are left.
    ASSERT_EQ(steady->frameRecords.count, 2u);
    EXPECT_EQ(steady->frameRecords[0]->submitted, 1);
    EXPECT_EQ(steady->frameRecords[1]->submitted, 0);
    HandleRegistry_Destroy(steady);
    SetGraphicsDevice(previous);
}

}  // namespace
}  // namespace orrery
