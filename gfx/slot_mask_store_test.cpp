/*
 * Exercises the mask store on a single thread, then Mask_Classify and the array fill that growth
 * relies on. The fixture gives each store test fresh, empty tables, and the tests look directly at
 * element counts, contents and lock words. Expected values follow from the low bytes coming first
 * in memory.
 */
#include "gfx/slot_mask_store.h"

#include <gtest/gtest.h>

namespace orrery {
namespace {

struct SlotMaskStoreTest : ::testing::Test {
    SlotMaskStore store;
    void SetUp() override { SlotMaskStore_Init(&store, 2); }
    void TearDown() override { SlotMaskStore_Destroy(&store); }
};

TEST_F(SlotMaskStoreTest, EachWidthGoesToItsTableAndGrowthFillsWithOnes) {
    const Mask128 value = {0x1122334455667788ull, 0x99AABBCCDDEEFF00ull};
    MaskStore_Set(&store, 5, 8, &value);
    ASSERT_EQ(store.part8.elements.count, 6u);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(store.part8.elements[i], 0xFF);
    EXPECT_EQ(store.part8.elements[5], 0x88);

    // Width 20 selects the 32-bit table, and the whole word is stored: bits above the width are
    // not masked off, hence 0x55667788.
    MaskStore_Set(&store, 3, 20, &value);
    ASSERT_EQ(store.part32.elements.count, 4u);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(store.part32.elements[i], 0xFFFFFFFFu);
    EXPECT_EQ(store.part32.elements[3], 0x55667788u);

    MaskStore_Set(&store, 1, 100, &value);
    ASSERT_EQ(store.part128.elements.count, 2u);
    EXPECT_EQ(store.part128.elements[0].low, ~uint64_t{0});
    EXPECT_EQ(store.part128.elements[1].high, value.high);
    MaskStore_Set(&store, 1, 200, &value);  // wider than any table: all ones
    EXPECT_EQ(store.part128.elements[1].low, ~uint64_t{0});
    EXPECT_EQ(store.part128.elements[1].high, ~uint64_t{0});

    // A slot inside the table is written in place; nothing grows.
    const Mask128 zero{0, 0};
    MaskStore_Set(&store, 2, 8, &zero);
    EXPECT_EQ(store.part8.elements.count, 6u);
    EXPECT_EQ(store.part8.elements[2], 0);
    // Zero means each shared or exclusive hold taken above was given back.
    EXPECT_EQ(store.part8.lock.load(), 0);
    EXPECT_EQ(store.part32.lock.load(), 0);
}

TEST_F(SlotMaskStoreTest, NegativeSlotsWriteNothingAndTakeNoLock) {
    const Mask128 value = {1, 0};
    store.part8.lock.store(kSlotMaskExclusive);  // a taken lock would hang the call
    // The 128-bit setter is called directly as well, since it has its own way in past
    // MaskStore_Set's check.
    for (int32_t slot : {-1, -2, INT32_MIN}) {
        MaskStore_Set(&store, slot, 8, &value);
        MaskPart128_Set(&store.part128, slot, value);
    }
    store.part8.lock.store(0);
    EXPECT_EQ(store.part8.elements.count, 0u);
    EXPECT_EQ(store.part128.elements.count, 0u);
}

// The order of the checks decides the edge cases. {0, 0} gives 0 at width 200, because the width
// is tested first, and at width 0, because no bits are required. Width 66 needs all of low plus
// two bits of high, so high 0x3 gives 0 and 0x1 gives 2.
TEST(MaskClassify, AllSetZeroOrMixed) {
    const struct {
        Mask128 value;
        uint32_t width;
        int result;
    } cases[] = {
        {{0, 0}, 64, 1},
        {{~uint64_t{0}, 0}, 64, 0},
        {{0x8, 0}, 8, 2},
        {{0xFF, 0}, 8, 0},
        {{0x7F, 0}, 8, 2},
        {{0, 0}, 200, 0},
        {{~uint64_t{0}, 0x3}, 66, 0},
        {{~uint64_t{0}, 0x1}, 66, 2},
        {{~uint64_t{0}, ~uint64_t{0}}, 128, 0},
        {{0, 0}, 0, 0},
    };
    for (const auto& c : cases) EXPECT_EQ(Mask_Classify(c.value, c.width), c.result) << c.width;
}

TEST(LabeledArrayResizeFill, NewElementsTakeTheFillAndOldOnesStay) {
    LabeledArray<uint32_t> a;
    LabeledArray_Init(a, 2);
    LabeledArray_ResizeFill4(a, 3, 7u);
    // Changing one old element shows that the next growth fills only indices 3 and 4.
    a[1] = 1;
    LabeledArray_ResizeFill4(a, 5, 9u);
    const uint32_t expected[] = {7, 1, 7, 9, 9};
    ASSERT_EQ(a.count, 5u);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(a[i], expected[i]);
    LabeledArray_ResizeFill4(a, 2, 0u);  // shrinking keeps the first elements
    EXPECT_EQ(a.count, 2u);
    EXPECT_EQ(a[1], 1u);
    LabeledArray_FreeAndReset(a);
}

}  // namespace
}  // namespace orrery
