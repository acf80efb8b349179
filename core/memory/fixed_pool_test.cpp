/*
 * Checks the pools from one thread by counting live blocks under a label and by looking at records
 * before and after reuse. The fixture destroys both pools around each test, so counts start from
 * nothing and a leaked record shows up in TearDown. The tests cover growth past 32 records, what a
 * reset clears or keeps, the second pool, and a destroy while a record is in use.
 */
#include "core/memory/fixed_pool.h"

#include <gtest/gtest.h>

#include <vector>

namespace orrery {
namespace {

int64_t Blocks(uint16_t label) { return AllocatorHub_LabelStats(label).blocks; }

class FixedPoolTest : public ::testing::Test {
protected:
    // Drops pools left by earlier tests in the same process, which would upset the exact counts.
    void SetUp() override { FixedPool_Destroy(); }
    void TearDown() override {
        FixedPool_Destroy();
        EXPECT_EQ(Blocks(kFixedPoolLabel), 0);
    }
};

TEST_F(FixedPoolTest, FirstAcquireBuilds32RecordsAndThe33rdAllocatesOneMore) {
    EXPECT_EQ(FixedPool_Get(), nullptr);
    std::vector<PoolRecord*> held{FixedPool_Acquire()};
    ASSERT_NE(FixedPool_Get(), nullptr);
    EXPECT_EQ(FixedPool_Get()->label, kFixedPoolLabel);
    EXPECT_EQ(Blocks(kFixedPoolLabel), 1 + 32);  // the pool object and its records
    // Starts at 1 because the first acquire already took a record; after the loop all 32 are out.
    for (int i = 1; i < 32; ++i) held.push_back(FixedPool_Acquire());
    EXPECT_EQ(Blocks(kFixedPoolLabel), 1 + 32);
    held.push_back(FixedPool_Acquire());
    EXPECT_EQ(Blocks(kFixedPoolLabel), 1 + 33);
    // An empty stack shows that the 33rd record went straight to the caller and was not pushed
    // first.
    EXPECT_EQ(LockFreeStack_Pop(FixedPool_Get()->stack), nullptr);
    for (PoolRecord*& r : held) FixedPool_Release(&r);
    // The extra record joined the pool on release; the destroy frees all 33.
}

TEST_F(FixedPoolTest, ReleasedRecordComesBackResetWithTheNextGeneration) {
    PoolRecord* r = FixedPool_Acquire();
    // Building the pool pushes records directly, without Release, so the generation is still 0.
    EXPECT_EQ(r->generation, 0u);
    EXPECT_EQ(r->block.kind, kPoolBlockKindReset);
    EXPECT_EQ(r->data.label, kFixedPoolLabel);
    EXPECT_EQ(r->block.text.label, kFixedPoolLabel);
    EXPECT_EQ(r->block.items.label, kPoolItemsLabel);

    r->user[0] = 0xABCD;
    r->block.kind = 9;
    r->block.parameter = 5;
    r->block.quads[2] = 7;
    r->constructedPair = {1, 2};
    r->resetPair = {3, 4};
    LabeledArray_PushBack(r->data, uint64_t{1});
    LabeledArray_PushBack(r->block.items, uint64_t{2});
    const char longText[] = "a text that is longer than thirty-one characters";
    ShortString_Assign(r->block.text, longText, sizeof longText - 1);
    PoolRecord* same = r;
    FixedPool_Release(&r);

    PoolRecord* again = FixedPool_Acquire();
    // The stack is last in, first out, and no other thread is running, so the record just released
    // is the next one popped.
    ASSERT_EQ(again, same);
    EXPECT_EQ(again->generation, 1u);
    EXPECT_EQ(again->user[0], 0xABCDu);  // the users' words are left alone
    EXPECT_EQ(again->block.kind, kPoolBlockKindReset);
    EXPECT_EQ(again->block.parameter, 0u);
    EXPECT_EQ(again->block.quads[2], 0u);
    EXPECT_EQ(again->constructedPair.word, 1u);  // cleared at construction only
    EXPECT_EQ(again->resetPair.word, 0u);
    EXPECT_EQ(again->data.data, nullptr);
    EXPECT_EQ(again->data.count, 0u);
    EXPECT_EQ(again->data.capacityWord, 1u);
    EXPECT_EQ(again->data.label, kFixedPoolLabel);
    EXPECT_EQ(again->block.items.count, 0u);
    EXPECT_EQ(again->block.items.capacityWord, 1u);
    EXPECT_TRUE(ShortString_IsEmpty(again->block.text));
    EXPECT_EQ(again->block.text.label, kFixedPoolLabel);
    // Label 75 is also the default ShortString label, so a zero here needs every other string
    // storage under it to be gone as well.
    EXPECT_EQ(Blocks(kPoolBlockTextLabel), 0);  // the text's storage went back under its own label
    EXPECT_EQ(Blocks(kPoolItemsLabel), 0);
    FixedPool_Release(&again);
}

TEST_F(FixedPoolTest, SecondPoolResetsBothBlocks) {
    PoolRecord2* r = FixedPool2_Acquire();
    // Both pools share label 62. The count is 33 and not 66 because SetUp destroyed the first pool
    // and nothing here rebuilds it.
    EXPECT_EQ(Blocks(kFixedPoolLabel), 1 + 32);
    EXPECT_EQ(r->first.kind, kPoolBlockKindReset);
    EXPECT_EQ(r->second.kind, kPoolBlockKindReset);
    EXPECT_EQ(r->first.text.label, kFixedPoolLabel);
    EXPECT_EQ(r->second.text.label, kFixedPoolLabel);
    r->word = 8;
    r->pairs[1] = {5, 6};
    ShortString_Assign(r->second.text, "name", 4);
    PoolRecord2* same = r;
    FixedPool2_Release(&r);
    PoolRecord2* again = FixedPool2_Acquire();
    ASSERT_EQ(again, same);
    EXPECT_EQ(again->generation, 1u);
    EXPECT_EQ(again->word, 0u);
    EXPECT_EQ(again->pairs[1].word, 0u);
    EXPECT_TRUE(ShortString_IsEmpty(again->second.text));
    FixedPool2_Release(&again);
}

TEST_F(FixedPoolTest, DestroyLeavesRecordsInUseAlone) {
    PoolRecord* inUse = FixedPool_Acquire();
    // Taken while the pool is alive, so the count includes its stack and must drop by one.
    const int64_t stacks = Blocks(kLockFreeStackLabel);
    FixedPool_Destroy();
    EXPECT_EQ(FixedPool_Get(), nullptr);
    EXPECT_EQ(Blocks(kFixedPoolLabel), 1);  // only the record still held
    EXPECT_EQ(Blocks(kLockFreeStackLabel), stacks - 1);
    // Given back by hand as a plain block, since FixedPool_Release would build a new pool. Nothing
    // was stored in the record, so it has no storage of its own to free.
    MemoryLabel_Release(inUse, kFixedPoolLabel, __FILE__, __LINE__);
}

}  // namespace
}  // namespace orrery
