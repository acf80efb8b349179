#include "scripting/binding_support.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "core/lockfree/lock_free_stack.h"

namespace orrery {
namespace {

std::atomic<int> g_releasedHandles{0};

// Many threads drop the uses of shared resources; each resource is released
// on the device and pooled exactly once, by whichever thread dropped the last use.
TEST(PooledDeviceResourceThreads, LastReleaseOnAnyThreadPoolsOnce) {
    g_releasedHandles.store(0);
    ScopedHooks<DeviceResourceHooks> host(g_deviceResourceHooks,
                                          {[](uint64_t, uint64_t, uint64_t) { g_releasedHandles.fetch_add(1); }});
    constexpr int kThreads = 8;
    constexpr int kResources = 2000;
    std::vector<PooledDeviceResource> resources(kResources);
    for (int i = 0; i < kResources; ++i) {
        resources[i].poolLink = nullptr;
        resources[i].useCount.store(kThreads);
        resources[i].poolIndex = 5;
        resources[i].deviceHandle = static_cast<uint64_t>(i + 1);
    }
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&] {
            for (PooledDeviceResource& r : resources) PooledDeviceResource_Release(&r, 0, 0);
        });
    for (std::thread& t : threads) t.join();
    EXPECT_EQ(g_releasedHandles.load(), kResources);
    int pooled = 0;
    while (LockFreeStack_Pop(DeviceResourcePool_Get(5)) != nullptr) ++pooled;
    EXPECT_EQ(pooled, kResources);
}

}  // namespace
}  // namespace orrery
