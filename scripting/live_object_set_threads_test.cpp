#include "scripting/live_object_set.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <thread>
#include <vector>

namespace orrery {
namespace {

const void* Address(uintptr_t n) { return reinterpret_cast<const void*>(0x10000 + 16 * n); }

// One writer inserts and erases thousands of addresses, growing and
// rebuilding the table, while readers ask without a lock: an address that is
// a member throughout is always found, one never inserted never is.
TEST(LiveObjectSetThreads, ReadersSeeStableMembersWhileTheWriterChurns) {
    LiveObjectSet set;
    constexpr uintptr_t kStable = 64;
    constexpr uintptr_t kChurn = 20000;
    for (uintptr_t n = 0; n < kStable; ++n) set.Insert(Address(n));
    std::atomic<bool> done{false};
    std::atomic<int> wrong{0};
    std::vector<std::thread> readers;
    for (int t = 0; t < 4; ++t) {
        readers.emplace_back([&, t] {
            uintptr_t n = t;
            while (!done.load(std::memory_order_acquire)) {
                if (!set.Contains(Address(n % kStable))) wrong.fetch_add(1);
                if (set.Contains(Address(kStable + kChurn + n % 1000))) wrong.fetch_add(1);
                ++n;
            }
        });
    }
    for (int round = 0; round < 3; ++round) {
        for (uintptr_t n = 0; n < kChurn; ++n) set.Insert(Address(kStable + n));
        for (uintptr_t n = 0; n < kChurn; n += 1 + round) set.Erase(Address(kStable + n));
    }
    done.store(true, std::memory_order_release);
    for (std::thread& reader : readers) reader.join();
    EXPECT_EQ(wrong.load(), 0);
    for (uintptr_t n = 0; n < kStable; ++n) EXPECT_TRUE(set.Contains(Address(n)));
}

}  // namespace
}  // namespace orrery
