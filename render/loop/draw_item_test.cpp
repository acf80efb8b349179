/*
 * Checks how a draw item is filled from its render node source and how shared blocks are attached
 * to it. Items start out as 0xCD bytes, so a field that initialisation forgets to write shows up
 * as a wrong value. Blocks come from NewBlock holding one reference for the test, and attaching
 * adds one reference per entry. The tests compare the counts and then release both shares by hand.
 */
#include "render/loop/draw_item.h"

#include <gtest/gtest.h>

#include <cstring>
#include <new>
#include <vector>

#include "core/memory/memory_label.h"

namespace orrery {
namespace {

constexpr MemoryLabel kBlockLabel = 30;

// Builds the block by placement new in labelled memory. It starts with a count of one, which
// belongs to the caller, so a test that attaches it once expects two.
DrawSharedBlock* NewBlock(uint32_t first, uint32_t second) {
    void* memory = MemoryLabel_Allocate(sizeof(DrawSharedBlock), alignof(DrawSharedBlock), kBlockLabel,
                                        __FILE__, __LINE__);
    auto* block = new (memory) DrawSharedBlock(kBlockLabel);
    block->firstCount = first;
    block->secondCount = second;
    return block;
}

// A null entry in the part list stands for a part without a block of its own. The index is not
// range checked, so callers must stay below the reported part count.
class TestSource : public RenderNodeSource {
public:
    uint32_t RenderNodeSource_GetItemValue() const override { return 0xABCD; }
    int32_t RenderNodeSource_GetPartCount() const override { return static_cast<int32_t>(parts.size()); }
    DrawSharedBlock* RenderNodeSource_GetPartBlock(int32_t index) const override { return parts[index]; }
    std::vector<DrawSharedBlock*> parts;
};

DrawItem Garbage() {
    DrawItem item;
    std::memset(static_cast<void*>(&item), 0xCD, sizeof(item));
    return item;
}

// With the key 0xFF123456 the low 16 bits give 0x3456, bits 16 to 23 give 0x12 and the top byte
// 0xFF is dropped. The queue byte comes from the separate argument 7.
TEST(DrawItem, InitKeepsOnlyTheLowSortKeyBitsAndTheGivenQueueByte) {
    TestSource source;
    source.nodeData.nodeFlags = 0x38003;
    source.nodeData.worldBox.center[1] = 2;
    DrawItem item = Garbage();
    DrawItem_Init(&source, 7, 0xFF123456u, &item);
    EXPECT_EQ(item.sortKeyLow, 0x3456);
    EXPECT_EQ(item.sortKeyHigh, 0x12);
    EXPECT_EQ(item.probeIndex, 0xFFFFu);  // the whole word
    EXPECT_EQ(item.anchorIndexA, 0xFFFF);
    EXPECT_EQ(item.queueByte, 7);
    EXPECT_EQ(item.sourceValue, 0xABCDu);
    EXPECT_EQ(item.source, &source);
    EXPECT_EQ(item.nodeData.nodeFlags, 0x38003u);
    EXPECT_EQ(item.nodeData.worldBox.center[1], 2.0f);
    // Joining the fields with a bitwise or lets one comparison catch a leftover 0xCD in any of
    // them.
    EXPECT_EQ(item.passDataA | item.passDataB | item.passDataC | item.passHalf, 0u);
    EXPECT_EQ(item.callbackFlags | item.lightFlags | item.sourceData | item.listLevel, 0u);
}

// The first count is stored shifted left by one, so 0x40000001 becomes 0x80000002 and bit 0 stays
// free as a marker.
TEST(DrawItem, OneBlockTakesAReferenceAndTwiceItsFirstCount) {
    TestSource source;
    source.sharedBlock = NewBlock(0x40000001u, 7);
    DrawItem item = Garbage();
    DrawItem_InitWithSharedData(&source, 0, 5, &item);
    EXPECT_EQ(source.sharedBlock->refHeader.count.load(), 2u);
    EXPECT_EQ(item.sharedRef.block, source.sharedBlock);
    EXPECT_EQ(item.sharedRef.firstCountWord, 0x80000002u);  // bit 0 clear
    EXPECT_EQ(item.sharedRef.secondCount, 7u);
    EXPECT_EQ(item.listLevel, 0);
    EXPECT_EQ(item.sourceInstanceId, 0);
    // One release is for the item's reference and one for the test's own, which brings the count
    // from two to zero.
    RefCounted_Release(&source.sharedBlock->refHeader);
    RefCounted_Release(&source.sharedBlock->refHeader);
}

TEST(DrawItem, NoBlockLeavesBothWordsZero) {
    TestSource source;
    DrawItem item = Garbage();
    DrawItem_InitWithSharedData(&source, 0, 5, &item);
    EXPECT_EQ(item.sharedRef.block, nullptr);
    EXPECT_EQ(item.sharedRef.firstCountWord, 0u);
    EXPECT_EQ(item.sharedRef.secondCount, 0u);
}

TEST(DrawItem, ThreeBlocksGoIntoAnArenaArrayWithAReferenceEach) {
    ScratchArena arena;
    ScratchArena_Grow(&arena, 256);
    DrawSharedBlock* blocks[3] = {NewBlock(1, 10), NewBlock(2, 20), NewBlock(3, 30)};
    DrawItem item = Garbage();
    DrawItem_SetSharedBlocks(blocks, 3, &arena, &item);
    EXPECT_EQ(ScratchArena_Used(arena), 48u);
    // Bit 0 set marks the array form: the block pointer then leads to an array of entries instead
    // of one block, and must be cast before use.
    EXPECT_EQ(item.sharedRef.firstCountWord, 1u);
    EXPECT_EQ(item.sharedRef.secondCount, 0u);
    auto* entries = static_cast<SharedBlockRef*>(item.sharedRef.block);
    for (int j = 0; j < 3; ++j) {
        EXPECT_EQ(entries[j].block, blocks[j]);
        EXPECT_EQ(entries[j].firstCountWord, uint32_t(j + 1) * 2);
        EXPECT_EQ(entries[j].secondCount, uint32_t(j + 1) * 10);
        EXPECT_EQ(blocks[j]->refHeader.count.load(), 2u);
        RefCounted_Release(&blocks[j]->refHeader);
        RefCounted_Release(&blocks[j]->refHeader);
    }
}

TEST(DrawItem, RepeatedBlocksTakeOneReferencePerEntryAcrossRuns) {
    ScratchArena arena;
    ScratchArena_Grow(&arena, 256);
    DrawSharedBlock* a = NewBlock(1, 10);
    DrawSharedBlock* b = NewBlock(2, 20);
    // Runs of one block, a null between them, and a block met again later.
    DrawSharedBlock* blocks[] = {a, a, b, nullptr, nullptr, a, b, b, b};
    DrawItem item = Garbage();
    DrawItem_SetSharedBlocks(blocks, 9, &arena, &item);
    const auto* entries = static_cast<const SharedBlockRef*>(item.sharedRef.block);
    for (int j = 0; j < 9; ++j) {
        EXPECT_EQ(entries[j].block, blocks[j]) << j;
        EXPECT_EQ(entries[j].firstCountWord, blocks[j] ? blocks[j]->firstCount << 1 : 0u) << j;
        EXPECT_EQ(entries[j].secondCount, blocks[j] ? blocks[j]->secondCount : 0u) << j;
    }
    // Block a sits in three entries and b in four; with the test's own reference that makes 4 and
    // 5.
    EXPECT_EQ(a->refHeader.count.load(), 4u);
    EXPECT_EQ(b->refHeader.count.load(), 5u);
    for (DrawSharedBlock* block : blocks)
        if (block) RefCounted_Release(&block->refHeader);
    RefCounted_Release(&a->refHeader);
    RefCounted_Release(&b->refHeader);
}

TEST(DrawItem, AFullArenaGrowsByAtLeast0x8000Bytes) {
    ScratchArena arena;
    ScratchArena_Grow(&arena, 32);
    ScratchArena_Allocate(&arena, 16);  // 16 bytes left
    std::vector<DrawSharedBlock*> blocks(5, nullptr);
    DrawItem item = Garbage();
    DrawItem_SetSharedBlocks(blocks.data(), 5, &arena, &item);
    // Five entries of 16 bytes need 80 but 16 are left, so the arena moves on to 0x8000 bytes. The
    // used count reads 80, not 96, because the 16 bytes taken earlier are not part of it.
    EXPECT_EQ(ScratchArena_Capacity(arena), 0x8000u);
    EXPECT_EQ(ScratchArena_Used(arena), 80u);
    // Null blocks in the array form take no reference and leave zero words.
    auto* entries = static_cast<SharedBlockRef*>(item.sharedRef.block);
    EXPECT_EQ(entries[4].block, nullptr);
    EXPECT_EQ(entries[4].firstCountWord, 0u);
}

TEST(DrawItem, GatherUsesThePartBlockOrTheRenderersOwn) {
    TestSource source;
    source.sharedBlock = NewBlock(4, 0);
    DrawSharedBlock* part = NewBlock(9, 0);
    // Enough parts to leave the stack path as well.
    source.parts.assign(300, nullptr);
    source.parts[1] = part;
    ScratchArena arena;
    DrawItem item = Garbage();
    // The arena has no memory yet, so gathering has to grow it for 300 entries.
    DrawItem_GatherSharedBlocks(&source, &arena, &item);
    auto* entries = static_cast<SharedBlockRef*>(item.sharedRef.block);
    EXPECT_EQ(entries[0].block, source.sharedBlock);
    EXPECT_EQ(entries[1].block, part);
    EXPECT_EQ(entries[299].firstCountWord, 8u);
    // One of the 300 parts has its own block, so 299 entries fall back to the source's block, and
    // the test's reference makes 300.
    EXPECT_EQ(source.sharedBlock->refHeader.count.load(), 300u);
    for (int i = 0; i < 299; ++i) RefCounted_Release(&source.sharedBlock->refHeader);
    RefCounted_Release(&source.sharedBlock->refHeader);
    RefCounted_Release(&part->refHeader);
    RefCounted_Release(&part->refHeader);
}

}  // namespace
}  // namespace orrery
