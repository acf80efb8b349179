#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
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

// Wrappers are made on job threads while calls on other threads ask
// whether the objects they were given are live and how far they reach:
// every answer stays right while the object list grows.
TEST(StandInRuntimeThreads, LivenessAndExtentAnswersHoldWhileOtherThreadsAllocate) {
    StandInRuntime runtime;
    runtime.SetCollectBeforeEveryAllocation(false);  // no collector runs on the job threads
    ScriptClass* klass = runtime.DefineClass("Orrery", "Orrery", "Probe", runtime.objectClass());
    runtime.AddField(klass, "value", runtime.int32Class());
    std::vector<ScriptObject*> known;
    for (int i = 0; i < 64; ++i) known.push_back(runtime.Keep(runtime.NewObject(klass)));
    const int64_t size = g_scriptRuntime.ScriptRuntime_BytesAfter(known[0]);
    ASSERT_GT(size, 0);
    static uint64_t notAnObject[4] = {};
    constexpr int kAllocators = 4;
    constexpr int kObjectsEach = 3000;
    constexpr int kReaders = 4;
    std::atomic<int> started{0};
    std::atomic<size_t> wrong{0};
    std::vector<std::thread> threads;
    const auto startTogether = [&] {
        started.fetch_add(1);
        while (started.load() < kAllocators + kReaders) std::this_thread::yield();
    };
    ScriptContext* context = g_scriptRuntime.ScriptRuntime_CurrentContext();
    for (int t = 0; t < kAllocators; ++t) {
        threads.emplace_back([&] {
            startTogether();
            for (int i = 0; i < kObjectsEach; ++i) g_scriptRuntime.ScriptRuntime_NewObject(context, klass);
        });
    }
    for (int t = 0; t < kReaders; ++t) {
        threads.emplace_back([&] {
            startTogether();
            size_t missed = 0;
            for (int pass = 0; pass < 200; ++pass) {
                for (ScriptObject* object : known) {
                    // Through the table, and as the call path probes the set in place.
                    if (g_scriptRuntime.ScriptRuntime_IsLiveObject(object) == 0) ++missed;
                    if (!ScriptRuntimeApi_IsLiveObject(object)) ++missed;
                    if (g_scriptRuntime.ScriptRuntime_BytesAfter(object) != size) ++missed;
                }
                if (g_scriptRuntime.ScriptRuntime_IsLiveObject(notAnObject) != 0) ++missed;
                if (ScriptRuntimeApi_IsLiveObject(notAnObject)) ++missed;
                if (g_scriptRuntime.ScriptRuntime_BytesAfter(notAnObject) != -1) ++missed;
            }
            wrong.fetch_add(missed);
        });
    }
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(wrong.load(), 0u);
    EXPECT_GE(runtime.LiveObjectCount(), size_t{64 + kAllocators * kObjectsEach});
}

}  // namespace
}  // namespace orrery
