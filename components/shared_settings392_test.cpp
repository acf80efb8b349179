/*
 * Checks the copy-on-write rules of the settings block: an unshared block comes back without an
 * allocation, a shared one is copied with its values and list, and a borrowed or empty list is
 * copied correctly too. The block counts of the label show that everything allocated is freed
 * again.
 */
#include "components/shared_settings392.h"

#include <gtest/gtest.h>

#include "services/memory/allocator_hub.h"

namespace orrery {
namespace {

constexpr MemoryLabel kLabel = 94;

TEST(SharedSettings392Test, UniqueBlockIsReturnedAsItIs) {
    SharedSettings392* block = SharedSettings392_Create(kLabel);
    // Taken after Create, so only an allocation made by MakeUnique could change it.
    const int64_t before = AllocatorHub_LabelStats(kLabel).blocks;
    EXPECT_EQ(SharedSettings392_MakeUnique(block), block);
    EXPECT_EQ(AllocatorHub_LabelStats(kLabel).blocks, before) << "nothing is allocated";
    SharedSettings392_Release(block);
}

TEST(SharedSettings392Test, SharedBlockIsCopiedWithItsValuesAndExactlyItsEntries) {
    const int64_t before = AllocatorHub_LabelStats(kLabel).blocks;
    SharedSettings392* block = SharedSettings392_Create(kLabel);
    block->intSetting = 3;
    block->vector2[1] = 2.5f;
    block->modulesA[6].second = 7.0f;
    block->modulesA[6].mode = 3;
    block->modulesB[1].first = -1.0f;
    block->extraInt = 11;
    block->wideSetting = -5;
    block->lastSetting = 9;
    for (uint32_t i = 0; i < 3; ++i) LabeledArray_PushBack(block->entries, SharedSettingsEntry{{i, i, i, i}});
    // Three pushes leave room for four, so the capacity of 3 expected below cannot come from
    // taking over the source's capacity.
    ASSERT_EQ(block->entries.Capacity(), 4u);
    // Setting the count by hand stands in for a second holder. MakeUnique brings it back to 1, so
    // one Release per block frees both.
    block->header.count = 2;

    SharedSettings392* copy = SharedSettings392_MakeUnique(block);
    ASSERT_NE(copy, block);
    EXPECT_EQ(block->header.count.load(), 1u);
    EXPECT_EQ(copy->header.count.load(), 1u);
    EXPECT_EQ(copy->header.label, kLabel);
    EXPECT_EQ(copy->intSetting, 3);
    EXPECT_EQ(copy->vector2[1], 2.5f);
    EXPECT_EQ(copy->modulesA[6].second, 7.0f);
    EXPECT_EQ(copy->modulesA[6].mode, 3);
    EXPECT_EQ(copy->modulesB[1].first, -1.0f);
    EXPECT_EQ(copy->extraInt, 11);
    EXPECT_EQ(copy->wideSetting, -5);
    EXPECT_EQ(copy->lastSetting, 9);
    EXPECT_EQ(copy->entries.count, 3u);
    EXPECT_EQ(copy->entries.Capacity(), 3u) << "storage for exactly the source's entries";
    EXPECT_NE(copy->entries.data, block->entries.data);
    // A write through the copy must leave the source's third entry at the 2 it was pushed with.
    copy->entries.data[2].words[0] = 99;
    EXPECT_EQ(block->entries.data[2].words[0], 2u);

    SharedSettings392_Release(copy);
    SharedSettings392_Release(block);
    EXPECT_EQ(AllocatorHub_LabelStats(kLabel).blocks, before);
}

TEST(SharedSettings392Test, BorrowedAndEmptyListsCopyIntoOwnedOrNoStorage) {
    SharedSettingsEntry lent[2] = {{{1, 2, 3, 4}}, {{5, 6, 7, 8}}};
    SharedSettings392* block = SharedSettings392_Create(kLabel);
    LabeledArray_AssignView(block->entries, lent, lent + 2);
    block->header.count = 2;
    SharedSettings392* copy = SharedSettings392_MakeUnique(block);
    EXPECT_FALSE(copy->entries.IsBorrowed());
    EXPECT_NE(copy->entries.data, lent);
    EXPECT_EQ(copy->entries.data[1].words[3], 8u);
    SharedSettings392_Release(copy);
    // Drops the view of the stack array, which leaves the same block with an empty list for the
    // second half.
    LabeledArray_FreeAndReset(block->entries);

    block->header.count = 2;
    SharedSettings392* empty = SharedSettings392_MakeUnique(block);
    EXPECT_EQ(empty->entries.data, nullptr);
    EXPECT_EQ(empty->entries.count, 0u);
    SharedSettings392_Release(empty);
    SharedSettings392_Release(block);
}

}  // namespace
}  // namespace orrery
