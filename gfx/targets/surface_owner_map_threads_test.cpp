// The surface-to-owner map under concurrent writers and readers.
#include <gtest/gtest.h>

#include <cstdint>
#include <thread>
#include <vector>

#include "gfx/targets/render_target_setup.h"

namespace orrery {
namespace {

TEST(SurfaceOwnerMapThreadsTest, ConcurrentWritersAndReadersKeepEveryEntry) {
    constexpr int kThreads = 8, kPerThread = 500;
    // Static, which keeps 4000 records off the stack and lets the threads use them without a
    // capture.
    static DeviceSurfaceRecord surfaces[kThreads][kPerThread];
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([t] {
            for (int i = 0; i < kPerThread; ++i) {
                // Made-up owners numbered 1 to 4000, distinct and never read through. The + 1
                // keeps the first from being null, which is the answer for a missing entry.
                auto* owner = reinterpret_cast<EngineObject*>(uintptr_t(t * kPerThread + i + 1));
                SurfaceOwnerMap_Set(&surfaces[t][i], owner);
                EXPECT_EQ(SurfaceOwnerMap_Find(&surfaces[t][i]), owner);
            }
        });
    for (std::thread& th : threads) th.join();
    for (int t = 0; t < kThreads; ++t)
        for (int i = 0; i < kPerThread; ++i) {
            // Checked again after the join: an entry must also survive the insertions of the other
            // threads, not just be found right after its own.
            EXPECT_EQ(SurfaceOwnerMap_Find(&surfaces[t][i]),
                      reinterpret_cast<EngineObject*>(uintptr_t(t * kPerThread + i + 1)));
            SurfaceOwnerMap_Remove(&surfaces[t][i]);
            EXPECT_EQ(SurfaceOwnerMap_Find(&surfaces[t][i]), nullptr);
        }
    SurfaceOwnerMap_Set(nullptr, nullptr);  // nothing to map
}

}  // namespace
}  // namespace orrery
