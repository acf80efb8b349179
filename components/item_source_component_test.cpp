/*
 * Checks that moving group arrays hands over the inner lists without copying, for owning and
 * borrowed sources, and that views cover exactly their count. Fill builds the owning arrays with
 * values that can be predicted from the group index, and the tests destroy what still owns storage
 * at the end.
 */
#include "components/item_source_component.h"

#include <gtest/gtest.h>

namespace orrery {
namespace {

// An owned array of groups under label, each with an inner list of values.
void Fill(LabeledArray<ItemGroupRecord>& array, MemoryLabel label, int groups) {
    LabeledArray_Init(array, label);
    for (int i = 0; i < groups; ++i) {
        ItemGroupRecord* group = LabeledArray_EmplaceBack(array);
        *group = {i, i + 1, i + 2, {}};
        LabeledArray_Init(group->values, kItemGroupValuesLabel);
        // Group i gets i + 1 values starting at 10 * i, so group 2 holds 20, 21 and 22.
        for (int v = 0; v <= i; ++v) LabeledArray_PushBack(group->values, 10 * i + v);
    }
}

TEST(ItemGroupArrayTest, MovesKeepEveryInnerListExactlyOnce) {
    struct Case {
        const char* what;
        MemoryLabel source;
        MemoryLabel destination;
    };
    // Equal labels take the swap; a pair whose labels resolve to different allocators takes the
    // element-by-element move. The results must be the same.
    for (const Case& c : {Case{"same label", 77, 77}, Case{"labels of different allocators", 77, kMemoryLabelTemp},
                          Case{"the other way", kMemoryLabelTemp, 77}}) {
        SCOPED_TRACE(c.what);
        LabeledArray<ItemGroupRecord> source, destination;
        Fill(source, c.source, 3);
        Fill(destination, c.destination, 2);
        // Read before the move, since the source gives up its storage; the same address afterwards
        // proves that no copy was made.
        const int32_t* firstInner = source.data[2].values.data;
        EXPECT_EQ(ItemGroupArray_MoveAssign(&destination, &source), &destination);
        ASSERT_EQ(destination.count, 3u);
        EXPECT_EQ(source.count, 0u);
        EXPECT_EQ(source.data, nullptr);
        EXPECT_EQ(destination.data[2].values.data, firstInner) << "the inner list is taken over, not copied";
        EXPECT_EQ(destination.data[2].values.count, 3u);
        EXPECT_EQ(destination.data[2].values.data[2], 22);
        EXPECT_EQ(destination.data[1].b, 2);
        // The source was left empty, so destroying the destination releases every inner list once.
        ItemGroupArray_Destroy(&destination);
    }
}

TEST(ItemGroupArrayTest, ABorrowedSourceLeavesAViewAndViewsCoverTheirCountOnly) {
    LabeledArray<ItemGroupRecord> owned, borrowed, destination;
    Fill(owned, 77, 2);
    LabeledArray_Init(borrowed, kMemoryLabelTemp);
    borrowed.data = owned.data;
    borrowed.count = owned.count;
    // Two groups give 2 * 2 + 1 = 5; the low bit marks the array as a view of the storage that the
    // first array owns.
    borrowed.capacityWord = 2 * owned.count + 1;
    Fill(destination, 77, 1);
    // The destination's own group is freed here, before it takes over the view.
    ItemGroupArray_MoveAssign(&destination, &borrowed);
    EXPECT_TRUE(destination.IsBorrowed());
    EXPECT_EQ(destination.data, owned.data);
    EXPECT_EQ(destination.capacityWord, 5u);
    EXPECT_EQ(borrowed.data, nullptr);
    ItemGroupArray_Destroy(&destination);  // a view frees nothing
    ItemGroupArray_Destroy(&owned);

    ItemRecord20 records[3] = {};
    LabeledArray<ItemRecord20> view;
    // The negative count must behave like 0, giving an empty view rather than a huge unsigned
    // count.
    for (const int32_t count : {3, 0, -2}) {
        LabeledArray_InitView20(records, count, &view);
        EXPECT_EQ(view.count, static_cast<uint64_t>(count > 0 ? count : 0));
        EXPECT_TRUE(view.IsBorrowed());
        EXPECT_EQ(view.label, kMemoryLabelTemp);
    }
}

}  // namespace
}  // namespace orrery
