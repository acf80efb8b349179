// Ids are handed out from 0 upwards, reused after release, and never handed
// to two owners at once.
#include "services/memory/id_allocator.h"

#include <gtest/gtest.h>

namespace orrery {
namespace {

TEST(IdAllocatorTest, IdsAreReusedOnlyAfterRelease) {
    IdAllocator ids;
    EXPECT_EQ(IdAllocator_Acquire(ids), 0u);
    EXPECT_EQ(IdAllocator_Acquire(ids), 1u);
    EXPECT_EQ(IdAllocator_Acquire(ids), 2u);
    EXPECT_TRUE(IdAllocator_Release(ids, 1));
    EXPECT_FALSE(IdAllocator_Release(ids, 1));  // twice: refused
    EXPECT_FALSE(IdAllocator_Release(ids, 9));  // never issued
    EXPECT_EQ(IdAllocator_LiveCount(ids), 2u);
    EXPECT_EQ(IdAllocator_Acquire(ids), 1u);
    EXPECT_EQ(IdAllocator_Acquire(ids), 3u);
    EXPECT_TRUE(IdAllocator_IsLive(ids, 3));
}

}  // namespace
}  // namespace orrery
