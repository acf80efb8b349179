// The small device-side routines: stack bounds, constant staging, the bump
// allocator, defaults, the field of view, the CPU buffer, the ordered lists
// the typed slots, the three-array record, binding cursors, the counter
// block and the member and flag-clearing transfers.
#include "gfx/passes/device_routines.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "platform/clock.h"
#include "serialize/transfer/schema_tree.h"
#include "services/memory/allocator_hub.h"
#include "services/logging/log_report.h"

namespace orrery {
namespace {

TEST(StateStack64, SixteenEntriesAndTheBottomOneStays) {
    StateStack64 stack{};
    uint8_t value[64];
    for (int i = 0; i < 16; ++i) {
        std::memset(value, i, sizeof value);
        StateStack64_Push(&stack, value);
    }
    // Capturing starts after the sixteen valid pushes, so the count of 1 below belongs to the
    // refused one.
    LogCapture log;
    std::memset(value, 0xEE, sizeof value);
    StateStack64_Push(&stack, value);
    EXPECT_EQ(log.Count(), 1u);
    EXPECT_EQ(stack.count, 16u);
    // Still 15 and not 0xEE: the refused push did not overwrite the top entry.
    EXPECT_EQ(stack.entries[15][0], 15);
    // Fifteen pops bring the count from 16 to 1 without an error. The next one is refused and adds
    // the second message.
    for (int i = 0; i < 15; ++i) StateStack64_Pop(&stack);
    EXPECT_EQ(stack.count, 1u);
    StateStack64_Pop(&stack);
    EXPECT_EQ(stack.count, 1u);
    EXPECT_EQ(log.Count(), 2u);
}

TEST(StageConstants, SlotsZeroAndOneReserveWithoutTheFlag) {
    // The device buffer is a made-up address that is only compared, never read. The size of 20 is
    // no multiple of 16, so the rounding to 32 shows in the addresses.
    ProgramConstantBlock block{reinterpret_cast<void*>(0x1000), 20};
    ProgramStage stage{&block};
    // Gaps at slots 2, 4 and 5 check that an empty slot uses no upload space and reports a flag of
    // 0.
    ProgramStage* stages[kStageSlotCount] = {&stage, &stage, nullptr, &stage, nullptr, nullptr, &stage};
    uint8_t memory[256];
    // Starting at 16 rather than 0 shows that reservations continue from the current offset.
    LinearUploadBuffer upload{memory, 16, sizeof memory};
    ProgramConstantBlock* blocks[kStageSlotCount];
    void* buffers[kStageSlotCount];
    uint8_t* addresses[kStageSlotCount];
    StageConstants_Reserve(stages, blocks, buffers, addresses, 9, 0, 0, &upload);
    const uint32_t* flags = StageConstants_LastFlags();
    const uint32_t expectedFlags[kStageSlotCount] = {0, 0, 0, 9, 0, 0, 9};
    for (int i = 0; i < kStageSlotCount; ++i) {
        EXPECT_EQ(flags[i], expectedFlags[i]) << i;
        EXPECT_EQ(blocks[i] != nullptr, stages[i] != nullptr) << i;
    }
    EXPECT_EQ(addresses[0], memory + 16);
    // Slot 0 took 32 bytes from offset 16, so slot 1 begins at 48.
    EXPECT_EQ(addresses[1], memory + 48);
    EXPECT_EQ(addresses[2], nullptr);
    EXPECT_EQ(buffers[3], block.deviceBuffer);
    // Four filled slots at 32 bytes each move the offset from 16 to 144.
    EXPECT_EQ(upload.offset, 16u + 4 * 32);
    // No room left: no address past the buffer.
    upload.offset = 250;
    // 250 + 32 is 282, beyond the 256 bytes there are, so even the first slot gets no address.
    StageConstants_Reserve(stages, blocks, buffers, addresses, 9, 0, 0, &upload);
    EXPECT_EQ(addresses[0], nullptr);
}

TEST(BumpBlock, RoundsToEightAndKeepsEarlierAllocationsWhenGrowing) {
    BumpBlock block;
    auto* first = static_cast<uint8_t*>(BumpBlock_Alloc(&block, 1));
    EXPECT_EQ(block.used, 8u);
    EXPECT_GE(block.capacity, 0x8000u);
    *first = 42;
    // The first block has 0x8000 bytes with 8 used, so this request forces a second block and
    // retires the one holding the 42.
    void* big = BumpBlock_Alloc(&block, 0x9000);
    ASSERT_NE(big, nullptr);
    EXPECT_GE(block.capacity, 0x9000u);
    EXPECT_EQ(*first, 42);  // the outgrown block is still there
    BumpBlock_Free(&block);
    // Freeing also resets the block, so no stale pointer remains in it.
    EXPECT_EQ(block.data, nullptr);
}

TEST(DeviceRoutines, DefaultsTimerAndSlots) {
    RenderRecordDefaults record;
    RenderRecord_InitDefaults(&record, 0x1234);
    // Only 0x234 of the label reaches the header, while fields[2] below holds all of it.
    EXPECT_EQ(record.headerWord, 0xFFE00234u);
    EXPECT_EQ(record.fields[2], 0x1234);
    EXPECT_EQ(record.fields[3], -1);

    const int64_t now = Platform_QueryCounter();
    // One frequency's worth of ticks is one second. The routine reads the counter again later, so
    // the result may exceed 1000 but not fall short of it.
    EXPECT_GE(Ticks_ElapsedMilliseconds(now - Platform_CounterFrequency()), 1000.0);
    // A start in the future reads as a huge unsigned difference, not a negative one.
    EXPECT_GT(Ticks_ElapsedMilliseconds(now + Platform_CounterFrequency() * 100), 0.0);

    void* slots[7] = {};
    const struct {
        int32_t type, index;
    } cases[] = {{1, 1}, {3, 2}, {5, 3}, {4, 4}, {6, 5}, {7, 6}, {0, 0}, {2, 0}, {99, 0}};
    // Types 4 and 5 sit in swapped positions, and 0, 2 and 99 check the fallback to the first
    // slot.
    for (const auto& c : cases) EXPECT_EQ(TypedSlot_Get(slots, c.type), &slots[c.index]) << c.type;
}

TEST(CpuBufferRecord, AllocatesFillsAndRefusesOverflowingSizes) {
    CpuBufferRecord record;
    // Kind 0 multiplies: 3 x 4 gives the 12 bytes expected, and index 11 checks that the fill
    // reaches the last one.
    ASSERT_TRUE(CpuBufferRecord_Init(&record, 7, nullptr, 0, 3, 4, true, true));
    ASSERT_EQ(record.bytes.size(), 12u);
    EXPECT_EQ(record.bytes[11], 0xCD);
    CpuBufferRecord_Free(&record);
    CpuBufferRecord counted;
    // Kind 1 takes the count as bytes, so the stride of 4 plays no part and the size is 5.
    ASSERT_TRUE(CpuBufferRecord_Init(&counted, 7, nullptr, 1, 5, 4, true, false));
    EXPECT_EQ(counted.bytes.size(), 5u);
    CpuBufferRecord_Free(&counted);
    CpuBufferRecord huge;
    LogCapture log;
    // The product wraps to 0 in 64 bits, which the size limit alone would let through.
    EXPECT_FALSE(CpuBufferRecord_Init(&huge, 7, nullptr, 0, 1ull << 40, 1ull << 40, true, true));
    EXPECT_EQ(huge.bytes.size(), 0u);
    EXPECT_EQ(log.Count(), 1u);
    // Freeing after a refusal is allowed, since the array was set up before the size was checked.
    CpuBufferRecord_Free(&huge);
}

// The lists compare callbacks by address and never call them, so empty bodies are enough.
void CallbackA(void*) {}
void CallbackB(void*) {}

TEST(OrderedPairList, OrdersByOrderThenRankAndReplacesTheSamePair) {
    OrderedPairLists lists;
    int targets[4];
    // The rank is read from the int behind the target, so the targets must hold their values
    // before the first insert.
    auto rank = [](const void* t) { return *static_cast<const int*>(t); };
    for (int i = 0; i < 4; ++i) targets[i] = i;
    OrderedPairList_Insert(&lists, {&targets[0], CallbackA, 1, 0}, rank);
    OrderedPairList_Insert(&lists, {&targets[2], CallbackA, 0, 5}, rank);
    // Arrives after target 2 with the same order, but its lower rank puts it in front.
    OrderedPairList_Insert(&lists, {&targets[1], CallbackA, 1, 5}, rank);
    // Order 2 goes ahead of both entries of order 5, whatever its rank of 3.
    OrderedPairList_Insert(&lists, {&targets[3], CallbackB, 0, 2}, rank);
    EXPECT_EQ(lists.first.size(), 1u);
    ASSERT_EQ(lists.second.size(), 3u);
    EXPECT_EQ(lists.second[0].target, &targets[3]);
    EXPECT_EQ(lists.second[1].target, &targets[1]);
    EXPECT_EQ(lists.second[2].target, &targets[2]);
    // Targets 0 and 1 carry the flag, one in each list, and the count covers both lists.
    EXPECT_EQ(lists.flaggedCount, 2);
    // The same target and callback again: moved, not doubled.
    OrderedPairList_Insert(&lists, {&targets[1], CallbackA, 0, 0}, rank);
    EXPECT_EQ(lists.first.size(), 2u);
    EXPECT_EQ(lists.second.size(), 2u);
    EXPECT_EQ(lists.flaggedCount, 1);
}

// Each routine gives back every byte it took under its label.
TEST(DeviceRoutines, RecordsAndCursorsFreeWhatTheyAllocatedUnderTheirLabels) {
    // Totals are compared with a reading taken beforehand, because other code may hold memory
    // under the same label.
    const MemoryLabelStats recordsBefore = AllocatorHub_LabelStats(kThreeArrayRecordLabel);
    ThreeArrayRecord* record = ThreeArrayRecord_New();
    // Filling all three arrays makes each take storage of its own. With the record itself that is
    // the four blocks expected below.
    for (uint32_t i = 0; i < 100; ++i)
        for (LabeledArray<uint32_t>& array : record->arrays) LabeledArray_PushBack(array, i);
    EXPECT_GE(AllocatorHub_LabelStats(kThreeArrayRecordLabel).blocks, recordsBefore.blocks + 4);
    ThreeArrayRecord_Delete(record);
    ThreeArrayRecord_Delete(nullptr);
    EXPECT_EQ(AllocatorHub_LabelStats(kThreeArrayRecordLabel).bytes, recordsBefore.bytes);
    EXPECT_EQ(AllocatorHub_LabelStats(kThreeArrayRecordLabel).blocks, recordsBefore.blocks);

    const MemoryLabelStats cursorsBefore = AllocatorHub_LabelStats(kBindingCursorLabel);
    // Any address will do as a list, since creating a cursor stores the pointer without reading
    // through it.
    int list = 0;
    const BindingListOwner owner{&list};
    BindingCursor* cursor = BindingCursor_Create(&owner);
    ASSERT_NE(cursor, nullptr);
    EXPECT_EQ(cursor->list, &list);
    EXPECT_EQ(cursor->position, -1);
    EXPECT_EQ(cursor->visited, 0u);
    EXPECT_EQ(AllocatorHub_LabelStats(kBindingCursorLabel).blocks, cursorsBefore.blocks + 1);
    BindingCursor_Free(cursor);
    BindingCursor_Free(nullptr);
    EXPECT_EQ(AllocatorHub_LabelStats(kBindingCursorLabel).blocks, cursorsBefore.blocks);

    // Every counter gets a nonzero value first, so one that the clearing missed would show.
    for (int32_t i = 0; i < kGlobalStatsCounterCount; ++i) g_globalStatsBlock.counters[i] = 7u + i;
    GlobalStatsBlock_Clear();
    for (uint64_t counter : g_globalStatsBlock.counters) EXPECT_EQ(counter, 0u);
}

// The pending flag starts at 1 so that clearing it can be seen. It is left out of the transfer
// below, so it must not appear among the schema nodes.
struct LensMember {
    int32_t mode = 0;
    float focal = 0.0f;
    uint8_t pending = 1;
};
template <class T>
void LensMember_Transfer(LensMember& m, T& t) {
    t.Field("mode", m.mode);
    t.Field("focal", m.focal);
}
// A transfer that records what it saw, standing for one back end.
struct SeenStream {
    int runs = 0;
    // Starts at a value that is neither 0 nor 1, so a transfer that never ran cannot pass for one
    // that saw a cleared flag.
    uint8_t pendingSeen = 0xFF;
};
void LensMember_Run(LensMember* m, SeenStream* stream) {
    ++stream->runs;
    // Copies the flag as it stands during the run, which is what tells clearing before from
    // clearing after.
    stream->pendingSeen = m->pending;
}

TEST(DeviceRoutines, AMembersSchemaIsItsTransferUnderItsOwnNodeAndTheFlagIsClearedFirst) {
    SchemaTree tree;
    SchemaTreeWriter writer;
    SchemaTreeWriter_Open(&writer, &tree, 0);
    LensMember member;
    // An open outer node puts the member's node at depth 1 and its fields at depth 2.
    Stream_BeginNode(&writer, "Base", "Owner", &member, 0);
    Member_SchemaTransfer<LensMember, &LensMember_Transfer<SchemaTransfer>>(&member, &writer, "lens", "LensMember");
    // Written after the member to check that its node was closed: had it stayed open, this one
    // would land at depth 2 instead of 1.
    SchemaTree_ValueNode(&writer, "after", member.mode);
    Stream_EndNode(&writer);
    std::vector<std::pair<std::string, int>> nodes;
    // Each node becomes a \"name:type\" string with its depth, so one comparison checks names,
    // types, nesting and order.
    for (const SchemaNode& n : tree.nodes)
        nodes.emplace_back(std::string(SchemaTree_Name(tree, n.fieldNameOffset)) + ":" +
                               std::string(SchemaTree_Name(tree, n.typeNameOffset)),
                           n.depth);
    const std::vector<std::pair<std::string, int>> expected = {
        {"Base:Owner", 0}, {"lens:LensMember", 1}, {"mode:int32", 2}, {"focal:float", 2}, {"after:int32", 1}};
    EXPECT_EQ(nodes, expected);

    SeenStream stream;
    Transfer_ClearFlagThenRun<&LensMember::pending, &LensMember_Run>(&stream, &member);
    EXPECT_EQ(stream.runs, 1);
    // The value seen during the run proves the order. The member's own flag would read 0
    // afterwards even if it were cleared last.
    EXPECT_EQ(stream.pendingSeen, 0);
    EXPECT_EQ(member.pending, 0);
}

}  // namespace
}  // namespace orrery
