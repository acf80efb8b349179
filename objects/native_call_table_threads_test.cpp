#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "objects/native_call_table.h"

namespace orrery {
namespace {

// Stores and lookups of resolved methods from many threads go through the
// map's spin lock; every stored key is found afterwards.
TEST(NativeCallThreadsTest, ResolvedMethodsUnderTheSpinLock) {
    constexpr int kThreads = 8;
    constexpr uint32_t kKeys = 500;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([t] {
            for (uint32_t k = 0; k < kKeys; ++k) {
                const uint32_t key = static_cast<uint32_t>(t) * kKeys + k + 1;
                NativeCall_StoreResolved(key, kNativeCallResolvedKind,
                                         reinterpret_cast<void*>(uintptr_t{key} * 16));
                ResolvedMap_Find(key / 2 + 1);
            }
        });
    }
    for (std::thread& thread : threads) thread.join();
    for (uint32_t key = 1; key <= kThreads * kKeys; ++key) {
        ASSERT_EQ(ResolvedMap_Find(key), reinterpret_cast<void*>(uintptr_t{key} * 16)) << key;
    }
    NativeCall_ClearResolved();
    EXPECT_EQ(ResolvedMap_Find(1), nullptr);
}

}  // namespace
}  // namespace orrery
