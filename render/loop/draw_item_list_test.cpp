/*
 * Checks what a clear gives back and what a flush hands over. Blocks add to a counter when
 * destroyed, so the tests see whether the items' references, and not the creation reference
 * dropped early, kept a block alive until the clear. The flush test catches records through a
 * handler installed in the hook slot.
 */
#include "render/loop/draw_item_list.h"

#include <gtest/gtest.h>

#include <new>
#include <vector>

#include "core/memory/memory_label.h"

namespace orrery {
namespace {

constexpr MemoryLabel kBlockLabel = 30;

// Counts its own destruction so the test sees the last release.
class CountedBlock : public DrawSharedBlock {
public:
    CountedBlock(int* destroyed) : DrawSharedBlock(kBlockLabel), destroyed_(destroyed) {}
    ~CountedBlock() override { ++*destroyed_; }

private:
    int* destroyed_;
};

// The block starts with one creation reference, which the caller must release for an item's
// reference to be the last.
DrawSharedBlock* NewBlock(int* destroyed) {
    void* memory =
        MemoryLabel_Allocate(sizeof(CountedBlock), alignof(CountedBlock), kBlockLabel, __FILE__, __LINE__);
    return new (memory) CountedBlock(destroyed);
}

DrawItem& AddItem(DrawItemList& list) {
    DrawItem* item = LabeledArray_EmplaceBack(list.items);
    return *item;
}

TEST(DrawItemList, EmptyListStillResetsItsArenaAndRunsItsCleanups) {
    DrawItemList list;
    // Without this the capacity check below could pass with no reset at all.
    ScratchArena_Allocate(&list.arena, 64);
    list.arenaMark = 9;
    int runs = 0;
    // 118 is the last of the 119 entries, so the clear must walk the whole array to reach it.
    list.cleanups[118] = {[](void* argument) { ++*static_cast<int*>(argument); }, &runs};
    DrawItemList_Clear(&list, false);
    EXPECT_EQ(ScratchArena_Capacity(list.arena), 0u);
    EXPECT_EQ(list.arenaMark, 0u);
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(list.cleanups[118].callback, nullptr);
    DrawItemList_Clear(&list, false);  // a clean-up runs once
    EXPECT_EQ(runs, 1);
}

TEST(DrawItemList, ReleasesTheSingleBlockOrEveryEntryOfBothArrays) {
    int destroyed = 0;
    DrawItemList list;
    DrawSharedBlock* single = NewBlock(&destroyed);
    DrawItem& first = AddItem(list);
    DrawItem_SetSharedBlocks(&single, 1, &list.arena, &first);
    RefCounted_Release(&single->refHeader);  // the item holds the last reference

    DrawSharedBlock* blocks[3] = {NewBlock(&destroyed), NewBlock(&destroyed), NewBlock(&destroyed)};
    DrawItem& second = AddItem(list);
    DrawItem_SetSharedBlocks(blocks, 3, &list.arena, &second);
    // One partCount serves both the sharedRef array and partRefs, and attaching blocks does not
    // set it.
    second.partCount = 3;
    second.partRefs = static_cast<SharedBlockRef*>(ScratchArena_Allocate(&list.arena, 48));
    for (int j = 0; j < 3; ++j) {
        RefCounted_Retain(&blocks[j]->refHeader);
        second.partRefs[j] = {blocks[j], 0, 0};
        RefCounted_Release(&blocks[j]->refHeader);  // creation reference
    }
    second.partRefs[1].block = nullptr;  // null entries are skipped
    // The nulled entry no longer gives back its reference, so the test does. Block 1 is left with
    // one reference, from sharedRef, and blocks 0 and 2 with two each.
    RefCounted_Release(&blocks[1]->refHeader);

    DrawItemList_Clear(&list, false);
    EXPECT_EQ(destroyed, 4);
    EXPECT_EQ(list.items.count, 0u);
    EXPECT_EQ(list.items.data, nullptr);
    EXPECT_EQ(list.items.capacityWord, 1u);
}

TEST(DrawItemList, ABlockSharedByTwoItemsSurvivesTheFirstRelease) {
    int destroyed = 0;
    DrawItemList list;
    DrawSharedBlock* block = NewBlock(&destroyed);
    DrawItem_SetSharedBlocks(&block, 1, &list.arena, &AddItem(list));
    DrawItem_SetSharedBlocks(&block, 1, &list.arena, &AddItem(list));
    RefCounted_Release(&block->refHeader);
    // The first item's release callback sees the block alive.
    static int seenCount;
    // A callback is a plain function pointer, so the lambda captures nothing and reports through
    // the static.
    list.items[0].releaseCallback = [](DrawItemList* l, uint32_t index) {
        seenCount = static_cast<int>(
            static_cast<DrawSharedBlock*>(l->items[index].sharedRef.block)->refHeader.count.load());
    };
    list.items[1].releaseCallback = [](DrawItemList* l, uint32_t index) {
        seenCount = static_cast<int>(
            static_cast<DrawSharedBlock*>(l->items[index].sharedRef.block)->refHeader.count.load());
    };
    DrawItemList_Clear(&list, true);
    // Two item references remain once the creation one is dropped: the first callback sees 2, the
    // second 1.
    EXPECT_EQ(seenCount, 1);  // second callback ran after the first release
    EXPECT_EQ(destroyed, 1);
    EXPECT_NE(list.items.data, nullptr);  // storage kept
    EXPECT_EQ(list.items.count, 0u);
    // The clear kept the storage, so the test frees it.
    LabeledArray_FreeAndReset(list.items);
}

std::vector<PendingDrawRecord> g_handed;
// Copies the records, since the flush frees the batch once the handler returns.
void Collect(const PendingDrawRecord* records, uint64_t count) { g_handed.assign(records, records + count); }

TEST(DrawItemList, FlushHandsThePendingBatchOverAndEmptiesIt) {
    ScopedHooks<PendingRecordsHooks> pending(g_pendingRecordsHooks, {&Collect});
    g_handed.clear();
    DrawItemList list;
    DrawItemList_FlushPending(&list);  // empty: nothing handed
    EXPECT_TRUE(g_handed.empty());
    DrawItemList_AddPending(&list, {{1, 2}});
    DrawItemList_AddPending(&list, {{3, 4}});
    DrawItemList_Clear(&list, false);  // the clear leaves the batch alone
    DrawItemList_FlushPending(&list);
    ASSERT_EQ(g_handed.size(), 2u);
    EXPECT_EQ(g_handed[1].words[0], 3u);
    EXPECT_EQ(list.pending.count, 0u);
    EXPECT_EQ(list.pending.data, nullptr);
}

}  // namespace
}  // namespace orrery
