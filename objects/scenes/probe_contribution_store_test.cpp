/*
 * Checks the ownership rules of the probe store: when the shared block is cloned, how slices close
 * up after a removal, and what move assignment leaves in its source. The fixture gives each of its
 * tests a fresh holder and destroys it afterwards, while the plain tests free by hand what they
 * build. Pointer comparisons tell storage that was handed over from storage that was copied.
 */
#include "objects/scenes/probe_contribution_store.h"

#include <gtest/gtest.h>

#include <vector>

namespace orrery {
namespace {

struct HolderFixture : ::testing::Test {
    void SetUp() override { ProbeDataHolder_Init(&holder); }
    void TearDown() override { ProbeDataHolder_Destroy(&holder); }
    // Enters one id in the list, the slices and the map, as RemoveId expects to find it. The
    // offsets are the totals before the new counts are added, so slices follow one another without
    // gaps.
    void AddSlice(uint32_t id, uint64_t a, uint64_t b, uint64_t c) {
        ProbeContributionStore* s = holder.store;
        LabeledArray_PushBack(s->ids, id);
        LabeledArray_PushBack(s->slices, ProbeSlice{s->totalA, a, s->totalB, b, s->totalC, c, id});
        s->totalA += a;
        s->totalB += b;
        s->totalC += c;
        ProbeContribution& pc = ProbeContributionMap_FindOrInsert(s->map, &id);
        LabeledArray_PushBack(pc.positions, ProbePosition{1, 2, 3});
    }
    ProbeDataHolder holder;
};

TEST_F(HolderFixture, MakeUniqueCopiesOnlyASharedBlock) {
    ProbeData* block = holder.data;
    LabeledArray_PushBack(block->positions, ProbePosition{1, 2, 3});
    KeyList_InsertUnique(&block->keys, ProbeKeyEntry{1, 2, 3, 0});
    // With the holder's reference alone, the same block comes back and no copy is made.
    EXPECT_EQ(ProbeDataHolder_MakeUnique(&holder), block);

    ProbeData_AttachShared(block);  // a reader
    ProbeData* copy = ProbeDataHolder_MakeUnique(&holder);
    EXPECT_NE(copy, block);
    EXPECT_EQ(holder.data, copy);
    EXPECT_EQ(copy->header.count.load(), 1u);
    // The count went from 1 to 2 on attaching and back to 1 when the holder let go; what remains
    // is the reader's reference.
    EXPECT_EQ(block->header.count.load(), 1u);
    ASSERT_EQ(copy->positions.count, 1u);
    EXPECT_EQ(copy->positions[0].z, 3.0f);
    EXPECT_EQ(copy->positions.label, block->positions.label);
    ASSERT_EQ(copy->keys.Size(), 1u);
    // Equal contents in separate storage, so writing the copy's keys cannot disturb the reader.
    EXPECT_NE(copy->keys.begin, block->keys.begin);
    // The fixture destroys just the holder's current block, so the reader's reference has to be
    // dropped here.
    ProbeData_Release(block);
}

TEST_F(HolderFixture, RemoveIdRebasesLaterSlices) {
    AddSlice(10, 1, 2, 3);
    AddSlice(20, 4, 5, 6);
    AddSlice(30, 7, 8, 9);
    ProbeContributionStore_RemoveId(&holder, 10);
    ProbeContributionStore* s = holder.store;
    EXPECT_EQ(s->ids.count, 2u);
    EXPECT_EQ(s->ids[0], 20u);
    EXPECT_EQ(s->map.Find(10), s->map.End());
    ASSERT_EQ(s->slices.count, 2u);
    // B offsets were 0, 2, 7 and C offsets 0, 3, 9. Taking out the first slice's 2 and 3 leaves 0,
    // 5 and 0, 6.
    EXPECT_EQ(s->slices[0].offsetA, 0u);
    EXPECT_EQ(s->slices[1].offsetB, 5u);
    EXPECT_EQ(s->slices[1].offsetC, 6u);
    // A falls from 1 + 4 + 7 = 12 to 11, and C from 3 + 6 + 9 = 18 to 15.
    EXPECT_EQ(s->totalA, 11u);
    EXPECT_EQ(s->totalC, 15u);

    // An id without a slice leaves ids and map, totals unchanged.
    const uint32_t orphan = 99;
    LabeledArray_PushBack(s->ids, orphan);
    ProbeContributionMap_FindOrInsert(s->map, &orphan);
    ProbeContributionStore_RemoveId(&holder, orphan);
    EXPECT_EQ(s->ids.count, 2u);
    EXPECT_EQ(s->map.count, 2u);
    EXPECT_EQ(s->totalA, 11u);
}

TEST(ProbeArrayMoveAssign, BorrowedSourceIsCopiedAndLeftEmpty) {
    ProbePosition lent[2] = {{1, 1, 1}, {2, 2, 2}};
    LabeledArray<ProbePosition> source;
    // The source merely views the local array, so its storage must be neither handed on nor freed.
    LabeledArray_AssignView(source, lent, lent + 2);
    LabeledArray<ProbePosition> target;
    LabeledArray_Init(target, kProbeDataLabel);
    ProbeArray_MoveAssign(target, source);
    EXPECT_EQ(source.data, nullptr);
    EXPECT_EQ(source.count, 0u);
    EXPECT_EQ(source.capacityWord, 1u);
    ASSERT_EQ(target.count, 2u);
    EXPECT_NE(target.data, lent);
    EXPECT_FALSE(target.IsBorrowed());
    EXPECT_EQ(target[1].y, 2.0f);
    EXPECT_EQ(lent[0].x, 1.0f);
    // An owned source hands its storage over.
    LabeledArray<ProbePosition> next;
    LabeledArray_Init(next, kProbeDataLabel);
    // Remembered before the move, to show that the very same storage arrives in the other array.
    ProbePosition* storage = target.data;
    ProbeArray_MoveAssign(next, target);
    EXPECT_EQ(next.data, storage);
    EXPECT_EQ(target.data, nullptr);
    // Freeing one array is enough, since the move left the other without storage.
    LabeledArray_FreeAndReset(next);
}

TEST(KeyList, InsertUniqueKeepsOrderAndIgnoresTheValue) {
    KeyList list;
    for (ProbeKeyEntry e : {ProbeKeyEntry{2, 0, 1, 0}, ProbeKeyEntry{1, 5, 2, 0}, ProbeKeyEntry{1, 1, 3, 0},
                            ProbeKeyEntry{~0ull, 0, 4, 0}})
        EXPECT_TRUE(KeyList_InsertUnique(&list, e).inserted);
    // The same key pair with another value: the stored entry wins and keeps its value 2.
    const KeyListInsertResult again = KeyList_InsertUnique(&list, ProbeKeyEntry{1, 5, 99, 0});
    EXPECT_FALSE(again.inserted);
    EXPECT_EQ(again.position->value, 2);
    ASSERT_EQ(list.Size(), 4u);
    EXPECT_EQ(list.begin[0].second, 1u);
    EXPECT_EQ(list.begin[3].first, ~0ull);  // unsigned order
    KeyList copy;
    KeyList_CopyConstruct(&copy, &list);
    // Four inserts grew the list 1, 2, 4; the copy allocates for its size, which is also 4.
    EXPECT_EQ(copy.Capacity(), 4u);
    KeyList moved;
    KeyList_MoveAssign(&moved, &copy);
    EXPECT_EQ(copy.begin, nullptr);
    EXPECT_EQ(moved.Size(), 4u);
    // The intermediate copy needs no release, because its storage moved on.
    PodVector_FreeStorage(&moved);
    PodVector_FreeStorage(&list);
}

TEST(ProbeContribution, MoveAssignTakesArraysAndCopiesTheSubPart) {
    ProbeContribution source, target;
    ProbeContribution_Construct(&source, kProbeDataLabel);
    ProbeContribution_Construct(&target, kProbeDataLabel);
    LabeledArray_PushBack(source.positions, ProbePosition{1, 2, 3});
    LabeledArray_PushBack(source.cells.cells, ProbeCell{});
    source.hasCells = 1;
    ProbeContribution_MoveAssign(&target, &source);
    EXPECT_EQ(target.positions.count, 1u);
    EXPECT_EQ(source.positions.count, 0u);
    EXPECT_EQ(target.hasCells, 1);
    EXPECT_EQ(target.cells.cells.count, 1u);
    EXPECT_EQ(source.cells.cells.count, 1u);  // copied, not taken
    ProbeContribution empty;
    ProbeContribution_Construct(&empty, kProbeDataLabel);
    // A source without cells must also clear the cells the target took on above.
    ProbeContribution_MoveAssign(&target, &empty);
    EXPECT_EQ(target.hasCells, 0);
    EXPECT_EQ(target.cells.cells.data, nullptr);
    ProbeContribution_Destroy(&source);
    ProbeContribution_Destroy(&target);
    ProbeContribution_Destroy(&empty);
}

}  // namespace
}  // namespace orrery
