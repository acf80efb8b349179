/*
 * Races eight threads into LazyGlobal_Create on one empty slot, then checks that a single
 * construction took place and that each thread got the pointer left in the slot. A shared flag
 * holds the threads back until all are started, so that their calls overlap.
 */
#include "services/memory/lazy_global.h"

#include <gtest/gtest.h>

#include <atomic>
#include <new>
#include <thread>
#include <vector>

namespace orrery {
namespace {

std::atomic<int> g_constructed{0};

struct Registry {
    Registry() { g_constructed.fetch_add(1); }
    int value = 41;
};

TEST(LazyGlobalThreads, CreatedOnceWhenManyThreadsAskAtOnce) {
    static void* slot = nullptr;
    constexpr int kThreads = 8;
    std::vector<void*> got(kThreads, nullptr);
    std::atomic<bool> go{false};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            while (!go.load()) {
            }
            got[t] = LazyGlobal_Create(&slot, sizeof(Registry), [](void* p) { new (p) Registry(); });
        });
    }
    go = true;
    for (auto& th : threads) th.join();
    EXPECT_EQ(g_constructed.load(), 1);
    for (void* p : got) EXPECT_EQ(p, slot);
    EXPECT_EQ(static_cast<Registry*>(slot)->value, 41);
    // A filled slot is returned without constructing anything, so a null routine is enough here.
    EXPECT_EQ(LazyGlobal_Create(&slot, sizeof(Registry), nullptr), slot);
    EXPECT_EQ(g_constructed.load(), 1);
}

}  // namespace
}  // namespace orrery
