/*
 * Checks the pool's free-and-reuse cycle with stale, reissued, never-issued and too-new ids, then
 * the packing of ids into words in both directions. The first test relies on a freed index being
 * taken before a new one is added.
 */
#include "scripting/runtime/managed_handle_pool.h"

#include <gtest/gtest.h>

namespace orrery {
namespace {

TEST(ManagedHandlePool, FreedIdsComeBackOnlyUnderANewGeneration) {
    ManagedHandlePool pool;
    const ManagedHandleId a = *pool.Allocate();
    const ManagedHandleId b = *pool.Allocate();
    EXPECT_NE(a.index, b.index);
    EXPECT_TRUE(pool.IsValid(a));
    EXPECT_TRUE(pool.Free(a));
    EXPECT_FALSE(pool.IsValid(a));
    EXPECT_FALSE(pool.Free(a));  // stale: refused, nothing changes
    const ManagedHandleId again = *pool.Allocate();
    EXPECT_EQ(again.index, a.index);
    EXPECT_NE(again.generation, a.generation);
    EXPECT_FALSE(pool.IsValid(a));
    EXPECT_TRUE(pool.IsValid(again));
    EXPECT_FALSE(pool.IsValid({pool.Extent(), 1}));  // never handed out
    EXPECT_FALSE(pool.Free({b.index, b.generation + 1}));
    EXPECT_TRUE(pool.IsValid(b));
}

TEST(ManagedHandlePool, PackedWordsKeepTheTagAndRejectWhatCannotBeAnId) {
    for (const ManagedHandleId id : {ManagedHandleId{0, 1}, ManagedHandleId{5, 0xFFFFFFFF},
                                     ManagedHandleId{kManagedHandleMaxSlots - 1, 7}}) {
        const ManagedHandle word = ManagedHandleId_Pack(id);
        EXPECT_EQ(word & 1, 1u);
        const auto back = ManagedHandleId_Unpack(word);
        ASSERT_TRUE(back);
        EXPECT_EQ(back->index, id.index);
        EXPECT_EQ(back->generation, id.generation);
    }
    // 0, 2 and 3 << 32 lack the tag bit. 1 has the tag but neither index nor generation, and 3 has
    // the tag and a biased index of 1 but generation 0.
    for (const ManagedHandle word :
         {ManagedHandle{0}, ManagedHandle{2}, ManagedHandle{1}, ManagedHandle{(uint64_t{3} << 32) | 0},
          ManagedHandle{0x0000000000000003}}) {
        EXPECT_FALSE(ManagedHandleId_Unpack(word)) << std::hex << word;
    }
}

}  // namespace
}  // namespace orrery
