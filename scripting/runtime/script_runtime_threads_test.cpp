#include <gtest/gtest.h>

#include <algorithm>
#include <thread>
#include <vector>

#include "scripting/runtime/script_runtime.h"

namespace orrery {
namespace {

// Engine jobs store managed references from worker threads: every store
// reaches the log, and reading the log while they run is safe.
TEST(StandInRuntimeThreads, BarrierStoresFromManyThreadsAreAllLogged) {
    StandInRuntime runtime;
    runtime.ClearBarrierLog();
    constexpr int kThreads = 8;
    constexpr int kStores = 500;
    std::vector<std::vector<ScriptObject*>> slots(kThreads, std::vector<ScriptObject*>(kStores));
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < kStores; ++i) GcWriteBarrier(nullptr, &slots[t][i], nullptr);
        });
    }
    size_t seen = 0;
    for (int i = 0; i < 50; ++i) seen = std::max(seen, runtime.BarrierLog().size());
    for (auto& thread : threads) thread.join();
    EXPECT_LE(seen, size_t{kThreads * kStores});
    EXPECT_EQ(runtime.BarrierLog().size(), size_t{kThreads * kStores});
}

}  // namespace
}  // namespace orrery
