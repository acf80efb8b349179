/*
 * Stress test for the atomic count of one allocated string: eight threads copy and release it at
 * once, then the main thread checks that the count and the block total are back where they began.
 */
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "core/strings/ref_string.h"
#include "services/memory/allocator_hub.h"

namespace orrery {
namespace {

constexpr MemoryLabel kLabel = 91;

// Copies and releases of one counted string race on its count only.
TEST(RefStringThreadsTest, ConcurrentCopiesAndReleasesBalance) {
    InternedStringTable_Create();
    const int64_t before = AllocatorHub_LabelStats(kLabel).blocks;
    RefString shared{};
    RefString_Assign(&shared, "shared between threads", 22, kLabel);
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([&shared] {
            for (int i = 0; i < 20000; ++i) {
                // The shared variable is only read here and keeps its own reference, so the count
                // cannot reach zero while threads run; 160000 rounds each add two references and
                // drop two.
                RefString copy{};
                RefString_CopyAssign(&copy, &shared);
                RefString second{};
                RefString_CopyAssign(&second, &copy);
                RefString_Release(&copy);
                RefString_Release(&second);
            }
        });
    }
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(RefString_Count(&shared), 1);
    RefString_Release(&shared);
    EXPECT_EQ(AllocatorHub_LabelStats(kLabel).blocks, before);
    InternedStringTable_Destroy();
}

}  // namespace
}  // namespace orrery
