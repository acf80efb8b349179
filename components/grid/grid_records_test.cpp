#include "components/grid/grid_records.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "services/memory/allocator_hub.h"

namespace orrery {
namespace {

// Labels 20 and 30 share the labelled allocator; label 3 is the global one.
constexpr MemoryLabel kLabelA = 20;
constexpr MemoryLabel kLabelSameAllocator = 30;
constexpr MemoryLabel kLabelOtherAllocator = 3;
constexpr MemoryLabel kListLabel = 70;

ScatterPrototype Record(int32_t tag) {
    ScatterPrototype record{};
    record.objectAId = tag;
    record.f6 = static_cast<float>(tag);
    record.extentQ[2] = -static_cast<float>(tag);
    LabeledArray_Init(record.list1, kListLabel);
    LabeledArray_Init(record.list2, kListLabel);
    LabeledArray_Init(record.list3, kListLabel);
    LabeledArray_Init(record.list4, kListLabel);
    LabeledArray_Init(record.list5, kListLabel);
    LabeledArray_PushBack(record.list1, ScatterEntry12{{1, 2, static_cast<uint32_t>(tag)}});
    LabeledArray_PushBack(record.list3, ScatterEntry8{static_cast<uint32_t>(tag), 9});
    LabeledArray_PushBack(record.list4, static_cast<uint32_t>(tag));
    LabeledArray_PushBack(record.list5, static_cast<uint16_t>(tag));
    return record;
}

LabeledArray<ScatterPrototype> Records(MemoryLabel label, int n) {
    LabeledArray<ScatterPrototype> array;
    LabeledArray_Init(array, label);
    for (int i = 0; i < n; ++i) {
        if (array.count + 1 > array.Capacity()) LabeledArray_Grow288(&array);
        array.data[array.count++] = Record(100 + i);
    }
    return array;
}

void ExpectEmpty(const LabeledArray<ScatterPrototype>& array) {
    EXPECT_EQ(array.data, nullptr);
    EXPECT_EQ(array.count, 0u);
    EXPECT_EQ(array.capacityWord, 1u);
}

// Between allocators the records move: each record's lists keep their
// storage (no element is copied), the destination keeps its label, and the
// source ends empty with its storage released.
TEST(GridRecordsTest, ScatterMoveBetweenAllocatorsHandsListsOver) {
    LabeledArray<ScatterPrototype> source = Records(kLabelOtherAllocator, 3);
    const ScatterEntry12* list1 = source.data[1].list1.data;
    const uint16_t* list5 = source.data[2].list5.data;
    LabeledArray<ScatterPrototype> destination = Records(kLabelA, 1);
    const int64_t listBlocks = AllocatorHub_LabelStats(kListLabel).blocks;
    LabeledArray_MoveAssign288(&destination, &source);
    ExpectEmpty(source);
    EXPECT_EQ(destination.label, kLabelA);
    ASSERT_EQ(destination.count, 3u);
    EXPECT_EQ(destination.data[1].list1.data, list1);
    EXPECT_EQ(destination.data[2].list5.data, list5);
    EXPECT_EQ(destination.data[2].objectAId, 102);
    EXPECT_EQ(destination.data[2].extentQ[2], -102.0f);
    EXPECT_EQ(destination.data[2].list4[0], 102u);
    // Only the destination's own old record released its four lists.
    EXPECT_EQ(AllocatorHub_LabelStats(kListLabel).blocks, listBlocks - 4);
    LabeledArray_Clear288(&destination);
    ExpectEmpty(destination);
}

TEST(GridRecordsTest, ScatterMoveTakesOverSelfAndBorrowed) {
    LabeledArray<ScatterPrototype> array = Records(kLabelA, 2);
    ScatterPrototype* storage = array.data;
    LabeledArray_MoveAssign288(&array, &array);
    EXPECT_EQ(array.data, storage);
    EXPECT_EQ(array.count, 2u);

    LabeledArray<ScatterPrototype> same;
    LabeledArray_Init(same, kLabelSameAllocator);
    LabeledArray_MoveAssign288(&same, &array);
    EXPECT_EQ(same.data, storage) << "one allocator: the storage is taken over";
    EXPECT_EQ(same.label, kLabelSameAllocator);
    ExpectEmpty(array);

    // A borrowed source: the destination views it; the lender's records and
    // their lists stay untouched by the move and by the view's release.
    LabeledArray<ScatterPrototype> view;
    LabeledArray_Init(view, kLabelA);
    view.data = same.data;
    view.count = same.count;
    view.capacityWord = 2 * same.count + 1;
    LabeledArray<ScatterPrototype> viewer = Records(kLabelA, 1);
    LabeledArray_MoveAssign288(&viewer, &view);
    ExpectEmpty(view);
    EXPECT_EQ(viewer.data, same.data);
    EXPECT_TRUE(viewer.IsBorrowed());
    LabeledArray_Free288(&viewer);
    EXPECT_EQ(viewer.data, same.data) << "borrowed storage is left alone";
    EXPECT_EQ(same.data[0].list1.count, 1u);
    EXPECT_EQ(same.data[0].list1[0].words[2], 100u);
    LabeledArray_Free288(&same);
    EXPECT_EQ(same.data, nullptr);
}

TEST(GridRecordsTest, MoveConstructRangeLeavesEmptyShells) {
    ScatterPrototype from[2] = {Record(1), Record(2)};
    ScatterPrototype to[2];
    const uint32_t* list4 = from[1].list4.data;
    EXPECT_EQ(ScatterPrototype_MoveConstructRange(to, 2, from), to);
    EXPECT_EQ(to[1].list4.data, list4);
    EXPECT_EQ(to[1].list4.label, kListLabel);
    EXPECT_EQ(to[1].f6, 2.0f);
    for (const ScatterPrototype& shell : from) {
        EXPECT_EQ(shell.list4.data, nullptr);
        EXPECT_EQ(shell.list4.count, 0u);
        EXPECT_EQ(shell.list4.capacityWord, 0u);
        EXPECT_EQ(shell.list4.label, kListLabel);
    }
    const int64_t listBlocks = AllocatorHub_LabelStats(kListLabel).blocks;
    LabeledArray_DestroyRange5(from, 2);  // shells release nothing
    EXPECT_EQ(AllocatorHub_LabelStats(kListLabel).blocks, listBlocks);
    LabeledArray_DestroyRange5(to, 0);
    EXPECT_EQ(AllocatorHub_LabelStats(kListLabel).blocks, listBlocks);
    LabeledArray_DestroyRange5(to, 2);
    EXPECT_EQ(AllocatorHub_LabelStats(kListLabel).blocks, listBlocks - 8);
    EXPECT_EQ(to[0].list1.data, nullptr);
}

// Growth doubles the capacity from 1; a borrowed view grows into owned
// storage holding copies of its elements.
TEST(GridRecordsTest, GrowFromEmptyOwnedAndBorrowed) {
    LabeledArray<LayerDesc> layers;
    LabeledArray_Init(layers, kLabelA);
    LabeledArray_Grow44(&layers);
    EXPECT_EQ(layers.Capacity(), 1u);
    LabeledArray_Realloc44(&layers, 4);
    LabeledArray_Grow44(&layers);
    EXPECT_EQ(layers.Capacity(), 8u);
    EXPECT_FALSE(layers.IsBorrowed());
    LabeledArray_FreeAndReset(layers);

    InstancePrototype lent[3] = {{1, 1.0f, 5}, {2, 1.0f, 6}, {3, 1.0f, 7}};
    LabeledArray<InstancePrototype> view;
    LabeledArray_Init(view, kLabelA);
    view.data = lent;
    view.count = 3;
    view.capacityWord = 7;
    LabeledArray_ReserveOwned(&view);
    EXPECT_FALSE(view.IsBorrowed());
    EXPECT_EQ(view.Capacity(), 6u);
    EXPECT_NE(view.data, lent);
    EXPECT_EQ(view[2].intParameter, 7);

    LabeledArray<InstancePrototype> other;
    LabeledArray_Init(other, kLabelOtherAllocator);
    LabeledArray_MoveAssign12(&other, &view);
    EXPECT_EQ(other.count, 3u);
    EXPECT_EQ(other[1].prototypeId, 2);
    EXPECT_EQ(view.data, nullptr);
    LabeledArray_FreeAndReset(other);
}

// Assign-range writes in place when the capacity holds the range, else
// reserves exactly; an empty range allocates nothing.
TEST(GridRecordsTest, AssignRangeAndCopyConstructOfSmallElements) {
    const uint16_t values[9] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    uint16_t lent[8] = {};
    LabeledArray<uint16_t> array;
    LabeledArray_Init(array, kLabelA);
    array.data = lent;
    array.capacityWord = 2 * 8 + 1;
    LabeledArray_AssignRange2(array, values, values + 3);
    EXPECT_EQ(array.data, lent);
    EXPECT_EQ(array.count, 3u);
    EXPECT_EQ(lent[2], 3);
    LabeledArray_AssignRange2(array, values, values + 9);
    EXPECT_FALSE(array.IsBorrowed());
    EXPECT_EQ(array.Capacity(), 9u);
    EXPECT_EQ(array[8], 9);

    LabeledArray<uint16_t> copy;
    LabeledArray_CopyConstruct2(copy, array);
    EXPECT_EQ(copy.label, kLabelA);
    EXPECT_EQ(copy.Capacity(), 9u);
    EXPECT_EQ(copy[4], 5);
    LabeledArray_FreeAndReset(copy);
    LabeledArray_FreeAndReset(array);

    LabeledArray<uint32_t> words;
    LabeledArray_Init(words, kLabelA);
    const int64_t blocks = AllocatorHub_LabelStats(kLabelA).blocks;
    LabeledArray_AssignRange4_B(words, static_cast<const uint32_t*>(nullptr), static_cast<const uint32_t*>(nullptr));
    EXPECT_EQ(words.count, 0u);
    EXPECT_EQ(words.data, nullptr);
    EXPECT_EQ(AllocatorHub_LabelStats(kLabelA).blocks, blocks);

    LabeledArray<ScatterEntry8> pairs;
    LabeledArray_Init(pairs, kLabelA);
    const ScatterEntry8 two[2] = {{1, 2}, {3, 4}};
    LabeledArray_AssignRange(pairs, two, two + 2);
    EXPECT_EQ(pairs.Capacity(), 2u);
    EXPECT_EQ(pairs[1].high, 4u);
    LabeledArray_FreeAndReset(pairs);
}

}  // namespace
}  // namespace orrery
