/*
 * Checks the shared block helpers mostly through the allocator's live block count for one label,
 * taken before and after each case. Because the counts are compared with that starting value, a
 * test does not depend on the label being unused beforehand. The small array and string helpers
 * are checked by their contents and capacities instead.
 */
#include "serialize/catalog/shared_blocks.h"

#include <gtest/gtest.h>

#include <new>

#include "core/memory/memory_label.h"

namespace orrery {
namespace {

constexpr uint16_t kLabel = 92;

// The block starts with one reference, which belongs to the caller. With data it accounts for two
// allocations, the object and its array; without data only for the object.
SharedDataBlock* NewBlock(bool withData = true) {
    auto* block = new (MemoryLabel_Allocate(sizeof(SharedDataBlock), 8, kLabel, __FILE__, __LINE__))
        SharedDataBlock(kLabel);
    if (withData) LabeledArray_Resize(block->data, 40);
    return block;
}

TEST(SharedDataBlock, LastReleaseFreesTheArrayAndTheBlock) {
    const MemoryLabelStats before = AllocatorHub_LabelStats(kLabel);
    SharedDataBlock* block = NewBlock();
    RefCounted_Retain(&block->refHeader);
    EXPECT_EQ(AllocatorHub_LabelStats(kLabel).blocks, before.blocks + 2);
    SharedDataBlock_Release(&block->refHeader);
    // The first release only undoes the retain, so both allocations must still be live.
    EXPECT_EQ(block->refHeader.count.load(), 1u);
    EXPECT_EQ(AllocatorHub_LabelStats(kLabel).blocks, before.blocks + 2);
    SharedDataBlock_Release(&block->refHeader);
    EXPECT_EQ(AllocatorHub_LabelStats(kLabel).blocks, before.blocks);
}

TEST(RefBlockHandle, MoveAssignReleasesTheOldBlockAndEmptiesTheSource) {
    const MemoryLabelStats before = AllocatorHub_LabelStats(kLabel);
    // The handle takes over the block's initial reference, so nothing is retained here.
    RefBlockHandle a{nullptr, &NewBlock(false)->refHeader};
    RefBlockHandle* self = RefBlockHandle_MoveAssign(&a, &a);
    EXPECT_EQ(self, &a);
    EXPECT_NE(a.block, nullptr);

    RefBlockHandle b{nullptr, &NewBlock(false)->refHeader};
    RefCountedHeader* kept = b.block;
    // Frees the first block, since a held its only reference, and hands b's reference to a.
    RefBlockHandle_MoveAssign(&a, &b);
    EXPECT_EQ(a.block, kept);
    EXPECT_EQ(b.block, nullptr);

    RefBlockHandle empty{nullptr, nullptr};
    // Moving from an empty handle still releases what the destination held, which brings the count
    // back to the start.
    RefBlockHandle_MoveAssign(&a, &empty);
    EXPECT_EQ(a.block, nullptr);
    EXPECT_EQ(empty.block, nullptr);
    EXPECT_EQ(AllocatorHub_LabelStats(kLabel).blocks, before.blocks);
}

TEST(SmallHelpers, ResizeDefaultGrowDoubleAndTempCopy) {
    LabeledArray<DefaultRecord16> records;
    LabeledArray_Init(records, 30);
    LabeledArray16_ResizeDefault(records, 3);
    for (const DefaultRecord16& r : records) {
        EXPECT_EQ(r.word, 0u);
        EXPECT_EQ(r.value, 0u);
        EXPECT_EQ(r.one, 1u);
    }
    LabeledArray_FreeAndReset(records);

    struct Cell76 {
        char bytes[76];
    };
    LabeledArray<Cell76> cells;
    LabeledArray_Init(cells, 30);
    LabeledArray76_GrowDouble(cells);
    EXPECT_EQ(cells.Capacity(), 1u);
    // Doubling to 2 also shows that a capacity of 1 gives a capacity word of at least 2; otherwise
    // the helper would ask for 1 again.
    LabeledArray76_GrowDouble(cells);
    EXPECT_EQ(cells.Capacity(), 2u);
    LabeledArray_FreeAndReset(cells);

    ShortString source;
    ShortString_InitWithLabel(source, 75);
    ShortString_Assign(source, "a name longer than thirty-one characters", 40);
    ShortString copy;
    ShortString_CopyToTemp(&copy, source);
    // The copy carries the temporary label and not the source's 75.
    EXPECT_EQ(copy.label, kMemoryLabelTemp);
    EXPECT_TRUE(ShortString_EqualsCStr(copy, "a name longer than thirty-one characters"));
    ShortString_Destroy(copy);
    ShortString_Destroy(source);
}

TEST(ServiceObject288, CreateBuildsTheBaseThenTakesItsOwnTable) {
    const MemoryLabelStats before = AllocatorHub_LabelStats(kLabel);
    ServiceObject288* object = ServiceObject288_Create(kLabel);
    EXPECT_EQ(AllocatorHub_LabelStats(kLabel).blocks, before.blocks + 1);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(object) % 8, 0u);
    ServiceObject288Base* base = object;
    // Called through the base pointer, so 1 proves that the derived table replaced the base's,
    // which would answer 0.
    EXPECT_EQ(base->Kind(), 1);
    EXPECT_EQ(base->label, kLabel);
    for (uint8_t b : base->body) ASSERT_EQ(b, 0);
    ServiceObject288_Free(object);
    EXPECT_EQ(AllocatorHub_LabelStats(kLabel).blocks, before.blocks);
}

}  // namespace
}  // namespace orrery
