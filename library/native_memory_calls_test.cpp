// The native memory entry points as scripts call them on a started library:
// the tracking table start-up made, blocks by kind, checked copies and the
// errors they raise, replicate and fill, stores, pins and native calls.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "core/allocation_tracking.h"
#include "library/script_call_test_support.h"
#include "scripting/managed_arrays.h"
#include "services/jobs/thread_job_word.h"
#include "services/logging/log_report.h"

namespace orrery {
namespace {

class NativeMemoryCallsTest : public ScriptCallTest {
protected:
    // Adds up a whole row, because the cell a block is counted in depends on its address, which
    // the test cannot predict.
    static uint64_t RowTotal(int32_t kind) {
        uint64_t sum = 0;
        for (const TrackingCell& cell : g_allocationTrackingTable->kinds[kind]) sum += cell.value.load();
        return sum;
    }
};

TEST_F(NativeMemoryCallsTest, TrackedBlocksOfKindsThreeAndFourCountInTheRowBelow) {
    ASSERT_NE(g_allocationTrackingTable, nullptr) << "start-up makes the table";
    struct Case {
        int32_t kind;
        int32_t row;  // -1: counted nowhere
    };
    // Kind 3 is counted in row 2 and kind 4 in row 3; kinds 2 and 5 are allocated but not counted.
    const Case cases[] = {{3, 2}, {4, 3}, {2, -1}, {5, -1}};
    for (const Case& c : cases) {
        // Rows may already hold counts from elsewhere, so all of them are recorded first and only
        // the differences are checked. A row of -1 matches no k, which demands that every total
        // stay the same.
        uint64_t before[kTrackingKindCount];
        for (int32_t k = 0; k < kTrackingKindCount; ++k) before[k] = RowTotal(k);
        void* block = Call<void*>("NativeMemory_TrackedAllocate", int64_t{64}, int32_t{16}, c.kind, int32_t{0});
        ASSERT_NE(block, nullptr);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % 16, 0u);
        // Writing all 64 bytes shows that the block is usable over its full size.
        std::memset(block, 0xAB, 64);
        for (int32_t k = 0; k < kTrackingKindCount; ++k)
            EXPECT_EQ(RowTotal(k), before[k] + (k == c.row ? 1 : 0)) << "kind " << c.kind << ", row " << k;
        // The kind is passed again on release because it selects the row to count down; a
        // different kind would leave the totals unbalanced.
        Call<void>("NativeMemory_TrackedFree", block, c.kind);
        for (int32_t k = 0; k < kTrackingKindCount; ++k) EXPECT_EQ(RowTotal(k), before[k]) << c.kind;
    }

    // The address is invented and serves only as a number to count. Here 2 names the row itself,
    // without the shift by one that tracked allocation applies to its kind.
    EXPECT_EQ(Call<int32_t>("Tracking_Add", reinterpret_cast<void*>(0x12345678), int32_t{2}), 0);
    EXPECT_EQ(g_allocationTrackingTable->kinds[2][8].value.load(), 1u);
    {
        LogCapture log;
        Call<void>("Tracking_ReportLeaks");
        // The address added above was never removed, so it is reported as a single leak with a
        // count of 1.
        ASSERT_EQ(log.Count(), 1u);
        EXPECT_EQ(log.Entries()[0].kind, 4);
        EXPECT_NE(log.Entries()[0].message.find(": 1"), std::string::npos);
    }
    EXPECT_EQ(Call<int32_t>("Tracking_Add", static_cast<void*>(nullptr), int32_t{9}), 0x2000003);
    EXPECT_EQ(Call<int32_t>("Tracking_GetMode"), 0);
    LogCapture log;
    // That same address is still counted, so the answer is at least 1; other leftovers may raise
    // it. Afterwards row 2 is empty again.
    EXPECT_GE(Call<int64_t>("Tracking_Reset"), 1);
    EXPECT_EQ(RowTotal(2), 0u);
}

TEST_F(NativeMemoryCallsTest, RefusedBlocksAndCopiesRaiseTheirErrors) {
    struct Case {
        int64_t size;
        int32_t alignment;
        int32_t kind;
    };
    // Each case breaks one rule: a negative size, an alignment that is no power of two, an
    // alignment that is one but too large, and a kind below and above those accepted.
    const Case refused[] = {{-1, 16, 4}, {64, 3, 4}, {64, 8192, 4}, {64, 16, 0}, {64, 16, 9}};
    for (const Case& c : refused)
        EXPECT_EQ(RaisedClass<void*>("NativeMemory_AllocateUntracked", c.size, c.alignment, c.kind, int32_t{0}),
                  "System.ArgumentException")
            << c.size << " " << c.alignment << " " << c.kind;
    // A size of zero is not an error: it answers null and raises nothing.
    EXPECT_EQ(Call<void*>("NativeMemory_AllocateUntracked", int64_t{0}, int32_t{16}, int32_t{4}, int32_t{0}), nullptr);
    // A block past what any memory holds is the allocator's refusal, not the end of the process.
    EXPECT_EQ(RaisedClass<void*>("NativeMemory_AllocateUntracked", int64_t{1} << 50, int32_t{16}, int32_t{4}, int32_t{0}),
              "System.Exception");

    uint8_t source[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    uint8_t destination[8] = {};
    EXPECT_EQ(RaisedClass("NativeMemory_CopyChecked", static_cast<void*>(nullptr), static_cast<const void*>(source),
                          int64_t{8}),
              "System.ArgumentNullException");
    EXPECT_EQ(RaisedClass("NativeMemory_CopyChecked", static_cast<void*>(destination), static_cast<const void*>(nullptr),
                          int64_t{8}),
              "System.ArgumentNullException");
    // Both pointers are valid, so the negative length alone causes this error, which is of a
    // different class than the one for null.
    EXPECT_EQ(RaisedClass("NativeMemory_CopyBufferedChecked", static_cast<void*>(destination),
                          static_cast<const void*>(source), int64_t{-1}),
              "System.ArgumentException");
    // On a job thread the error travels as a native record and is still
    // raised as the same managed exception.
    ThreadJobWord() |= kThreadScriptNoManagedObjects;
    const std::string onJobThread = RaisedClass("NativeMemory_CopyChecked", static_cast<void*>(nullptr),
                                                static_cast<const void*>(source), int64_t{8});
    // The flag is lifted before the result is compared, so everything after this line runs as on
    // an ordinary script thread again.
    ThreadJobWord() &= ~kThreadScriptNoManagedObjects;
    EXPECT_EQ(onJobThread, "System.ArgumentNullException");
    Call<void>("NativeMemory_CopyChecked", static_cast<void*>(destination), static_cast<const void*>(source),
               int64_t{8});
    EXPECT_EQ(std::memcmp(destination, source, 8), 0);
    // The copy just made the two blocks equal, and 0 is the answer for equal bytes.
    EXPECT_EQ(Call<int32_t>("NativeMemory_RuntimeOpChecked", static_cast<const void*>(destination),
                            static_cast<const void*>(source), int64_t{8}),
              0);
    // Every other byte of the source into the first half.
    uint8_t strided[8] = {};
    // Four elements of one byte are copied, with a step of 1 in the destination and 2 in the
    // source. Offsets 0, 2, 4 and 6 are read, giving 1, 3, 5, 7.
    Call<void>("NativeMemory_CopyStridedChecked", static_cast<void*>(strided), int64_t{1},
               static_cast<const void*>(source), int64_t{2}, int32_t{1}, int32_t{4});
    const uint8_t expected[8] = {1, 3, 5, 7, 0, 0, 0, 0};
    EXPECT_EQ(std::memcmp(strided, expected, 8), 0);
}

TEST_F(NativeMemoryCallsTest, ReplicateAndFillWriteExactlyWhatTheyAreAskedAndNothingForNegatives) {
    // The bytes repeat every 256, which does not divide 1500. Byte 1500 of the result must
    // therefore be 0 again, where a pattern simply running on would give 220.
    std::vector<uint8_t> block(1500);
    for (size_t i = 0; i < block.size(); ++i) block[i] = static_cast<uint8_t>(i);
    std::vector<uint8_t> destination(4600, 0xEE);
    Call<void>("NativeMemory_Replicate", static_cast<void*>(destination.data()), static_cast<const void*>(block.data()),
               int32_t{1500}, int32_t{3});
    for (size_t i = 0; i < 4500; ++i) ASSERT_EQ(destination[i], block[i % 1500]) << i;
    // Three copies of 1500 end at 4500; the hundred spare bytes behind them catch a write past the
    // end.
    EXPECT_EQ(destination[4500], 0xEE);

    EXPECT_EQ(RaisedClass("NativeMemory_Replicate", static_cast<void*>(destination.data()),
                          static_cast<const void*>(nullptr), int32_t{4}, int32_t{2}),
              "System.ArgumentNullException");
    EXPECT_EQ(RaisedClass("NativeMemory_Replicate", static_cast<void*>(nullptr), static_cast<const void*>(block.data()),
                          int32_t{4}, int32_t{1}),
              "System.ArgumentNullException");
    std::vector<uint8_t> untouched(16, 0xEE);
    // A negative count, a negative size and a count of zero each write nothing. Only the first
    // pair spells out its type, and the others take it from there.
    for (auto [size, count] : {std::pair{4, -1}, {-4, 3}, {4, 0}})
        Call<void>("NativeMemory_Replicate", static_cast<void*>(untouched.data()),
                   static_cast<const void*>(block.data()), int32_t{size}, int32_t{count});

    Call<void>("NativeMemory_Fill", static_cast<void*>(untouched.data()), uint8_t{0x5A}, int64_t{-8});
    // A null destination is accepted when there is nothing to write; with a length of 4, further
    // down, it raises.
    Call<void>("NativeMemory_Fill", static_cast<void*>(nullptr), uint8_t{0x5A}, int64_t{0});
    for (uint8_t byte : untouched) ASSERT_EQ(byte, 0xEE);
    Call<void>("NativeMemory_Fill", static_cast<void*>(untouched.data()), uint8_t{0x5A}, int64_t{8});
    // Eight bytes cover indices 0 to 7, so index 8 must keep its old value.
    EXPECT_EQ(untouched[7], 0x5A);
    EXPECT_EQ(untouched[8], 0xEE);
    EXPECT_EQ(RaisedClass("NativeMemory_Fill", static_cast<void*>(nullptr), uint8_t{0}, int64_t{4}),
              "System.ArgumentNullException");
}

// Treats both pointers as plain numbers and never follows them, so 40 and 2 can be passed and come
// back as 42.
void* AddWords(void* first, void* second) {
    return reinterpret_cast<void*>(reinterpret_cast<uintptr_t>(first) + reinterpret_cast<uintptr_t>(second));
}

TEST_F(NativeMemoryCallsTest, StoresPinsCallsAndTypeSizes) {
    ScriptObject* entity = static_cast<ScriptObject*>(host->newObject("GameEntity"));
    ScriptObject* slot = nullptr;
    Call<void>("NativeMemory_StoreReference", entity, &slot);
    EXPECT_EQ(slot, entity);
    EXPECT_EQ(RaisedClass("NativeMemory_StoreReference", entity, static_cast<ScriptObject**>(nullptr)),
              "System.ArgumentNullException");

    ManagedHandle pin = 7;
    EXPECT_EQ(Call<void*>("ManagedObject_Pin", entity, &pin), entity);
    EXPECT_NE(pin, 0u);
    Call<void>("ManagedPin_Release", pin);
    EXPECT_EQ(Call<void*>("ManagedArray_Pin", static_cast<ScriptObject*>(nullptr), &pin), nullptr);
    // Pinning a null array also clears the handle, which still held the value released above, and
    // a handle of 0 may be released without effect.
    EXPECT_EQ(pin, 0u);
    Call<void>("ManagedPin_Release", ManagedHandle{0});

    // Starts at -1 so that the 0 checked after the call must have been written by it.
    int32_t status = -1;
    EXPECT_EQ(Call<void*>("NativeFunction_Call", reinterpret_cast<void*>(&AddWords), reinterpret_cast<void*>(40),
                          reinterpret_cast<void*>(2), &status),
              reinterpret_cast<void*>(42));
    EXPECT_EQ(status, 0);
    EXPECT_EQ(Call<void*>("NativeFunction_Call", static_cast<void*>(nullptr), static_cast<void*>(nullptr),
                          static_cast<void*>(nullptr), &status),
              nullptr);
    // A null function is not called: the answer is null and the status carries the error. The next
    // call shows that the status pointer may itself be null.
    EXPECT_EQ(status, 0x1000004);
    EXPECT_EQ(Call<void*>("NativeFunction_Call", static_cast<void*>(nullptr), static_cast<void*>(nullptr),
                          static_cast<void*>(nullptr), static_cast<int32_t*>(nullptr)),
              nullptr);

    ScriptObject* type = Type("GameEntity");
    const int32_t size = Call<int32_t>("ManagedType_GetSize", type);
    // The 24 bytes are a 16-byte header and an 8-byte pointer. The value size leaves out the
    // header, so a type of 24 would answer 8.
    EXPECT_GE(size, 24) << "a wrapper's header and its native pointer";
    EXPECT_EQ(Call<int32_t>("ManagedType_GetValueSize", type), size - 16);
    EXPECT_EQ(Call<int32_t>("ManagedType_GetValueSize", static_cast<ScriptObject*>(nullptr)), 0);
}

}  // namespace
}  // namespace orrery
