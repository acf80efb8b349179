/*
 * Drives the array binding helpers with hand-built records and checks where the results end up: in
 * the script's buffer, in borrowed engine storage, or in a blob that takes over owned storage.
 * Most cases run begin, fill and finish in that order, then compare the record's data, length,
 * status and size with the expected outcome, and use per-label block counts to show that owned
 * storage was freed once or handed over. Later cases convert object arrays to instance ids and
 * back, and fill managed lists and record fields through the multi-array guards. A typed suite at
 * the end repeats the begin step for four element sizes.
 */
#include "scripting/binding_array.h"
#include "scripting/write_back_guards.h"

#include <gtest/gtest.h>

#include <cstring>
#include <new>
#include <random>
#include <vector>

#include "objects/types/class_record.h"
#include "objects/identity/instance_id_map.h"
#include "scripting/native_object_wrapper.h"
#include "scripting/runtime/script_runtime.h"
#include "services/memory/allocator_hub.h"

namespace orrery {
namespace {

// Storage the tests allocate themselves goes under this label, apart from kBindingTempLabel, which
// the begin step uses. Block counts per label can then tell a test's own array from one the bridge
// allocated.
constexpr MemoryLabel kNativeLabel = 77;
// Make passes this one value both to the allocation and to the constructor, so the object carries
// the label its memory came from. Keep the two in step.
constexpr uint16_t kObjectLabel = 303;
// Returned by address from ClassDescriptor, so it sits at namespace scope and outlives the objects
// that point to it.
ClassRecord g_probe{nullptr, nullptr, "Probe", "", "", 21, 0, 1, 1, {}, {}, nullptr, 0};

// Smallest concrete engine object: it overrides only the class descriptor, which is enough to get
// an instance id and a managed wrapper for the conversions below.
class ProbeObject : public EngineObject {
public:
    explicit ProbeObject(uint16_t label) : EngineObject(label) {}
    const ClassRecord* ClassDescriptor() const override { return &g_probe; }
};

// Gives each test a new runtime, because the member is constructed with the fixture, before SetUp
// runs, and is destroyed after TearDown. Native objects made during a test belong to the fixture.
class BindingArrayTest : public ::testing::Test {
protected:
    void SetUp() override { IdentityTables_Init(); }
    // Objects go first and the identity tables last, since the objects were registered with those
    // tables and have to be destroyed while the tables still exist.
    void TearDown() override {
        for (EngineObject* object : made) Object_Destroy(object);
        IdentityTables_Shutdown();
    }
    // Constructs the probe in labelled memory and registers it, so that its id can be looked up
    // afterwards. The fixture keeps the pointer and destroys the object in TearDown; a test that
    // destroyed it too would free it twice.
    ProbeObject* Make() {
        auto* object = new (MemoryLabel_Allocate(sizeof(ProbeObject), 8, kObjectLabel, __FILE__, __LINE__))
            ProbeObject(kObjectLabel);
        Object_RegisterNewInstance(object);
        made.push_back(object);
        return object;
    }
    // Builds an owning array by pushing values one at a time. An empty list pushes nothing and so
    // allocates no block, which the block counts of the list guard tests depend on. The caller
    // must free the result or pass it to a guard that does.
    LabeledArray<int32_t> Owned(std::initializer_list<int32_t> values) {
        LabeledArray<int32_t> array;
        LabeledArray_Init(array, kNativeLabel);
        for (int32_t v : values) LabeledArray_PushBack(array, v);
        return array;
    }
    // Every reference slot of live managed objects got its value through the barrier.
    void ExpectAllStoresBarriered() { EXPECT_TRUE(runtime.UnbarrieredReferenceSlots().empty()); }

    StandInRuntime runtime;
    std::vector<EngineObject*> made;
};

TEST_F(BindingArrayTest, EndWriteStatusTable) {
    // Owned 3-element native array into records of length 0, 5 and 3.
    int32_t managed[5] = {9, 9, 9, 9, 9};
    {
        LabeledArray<int32_t> native = Owned({1, 2, 3});
        // The braces fill data, length, status and size in that order. The length of 0 decides the
        // outcome, not the five elements managed really has: three elements do not fit into zero,
        // so the owned block is handed over.
        BindingArrayOut record{managed, 0, 0, 0};
        BindingArray_EndWrite4(&native, &record);
        EXPECT_EQ(record.status, kBindingArrayAdopted);
        EXPECT_EQ(record.length, 3);
        // Ownership has moved to the blob. The array still points at the same block but now counts
        // as a borrower, so freeing both, as below, releases the block once.
        EXPECT_TRUE(native.IsBorrowed());
        auto* blob = static_cast<LabeledBlob*>(record.data);
        EXPECT_EQ(blob->data, native.data);
        EXPECT_EQ(static_cast<int32_t*>(blob->data)[2], 3);
        LabeledArray_Free(native);  // borrowed now: leaves the blob's storage alone
        LabeledBlob_Release(blob);
    }
    {
        LabeledArray<int32_t> native = Owned({1, 2, 3});
        // Three elements fit into five, so they are copied into the script's buffer. The length
        // drops from 5 to 3, and the status reports that change. The native array stays the owner
        // and is freed here.
        BindingArrayOut record{managed, 5, 0, 0};
        BindingArray_EndWrite4(&native, &record);
        EXPECT_EQ(record.status, kBindingArrayCopied);
        EXPECT_EQ(record.length, 3);
        EXPECT_EQ(record.data, managed);
        EXPECT_EQ(managed[0], 1);
        EXPECT_EQ(managed[2], 3);
        EXPECT_EQ(managed[3], 9);  // nothing past the native count
        LabeledArray_FreeAndReset(native);
    }
    {
        LabeledArray<int32_t> native = Owned({4, 5, 6});
        // The entry status of 7 is none of the results the write-back gives, so finding it again
        // afterwards shows that a copy of equal length does not touch the status.
        BindingArrayOut record{managed, 3, 7, 0};
        BindingArray_EndWrite4(&native, &record);
        EXPECT_EQ(record.status, 7);  // same length, copied in place: untouched
        EXPECT_EQ(managed[1], 5);
        LabeledArray_FreeAndReset(native);
    }
    {
        // A borrowed native array longer than the record: status 2 with the native pointer.
        int32_t storage[4] = {1, 2, 3, 4};
        LabeledArray<int32_t> view;
        LabeledArray_Init(view, 1);
        LabeledArray_AssignView(view, storage, storage + 4);
        // Four elements do not fit into two. The array does not own its storage and so cannot hand
        // it over; the record receives the lender's pointer instead, which is good only as long as
        // the lender's storage lives.
        BindingArrayOut record{managed, 2, 0, 0};
        BindingArray_EndWrite4(&view, &record);
        EXPECT_EQ(record.status, kBindingArrayNative);
        EXPECT_EQ(record.data, storage);
        // The 2-byte form forces status 2 for owned storage too.
        LabeledArray<uint16_t> shorts;
        LabeledArray_Init(shorts, kNativeLabel);
        for (uint16_t v : {1, 2, 3}) LabeledArray_PushBack(shorts, v);
        BindingArrayOut record2{managed, 1, 0, 0};
        // With the last argument at 1, an owned array of three that does not fit into one is
        // pointed at rather than adopted. The array remains the owner, so record2.data is valid
        // only until shorts is freed below.
        BindingArray_EndWrite2(&shorts, &record2, 1);
        EXPECT_EQ(record2.status, kBindingArrayNative);
        EXPECT_EQ(record2.data, shorts.data);
        LabeledArray_FreeAndReset(shorts);
    }
    // No block was allocated for this array, so there is nothing to free after the write-back. The
    // record goes from length 5 to length 0 with the empty status.
    LabeledArray<int32_t> empty = Owned({});
    BindingArrayOut record{managed, 5, 0, 0};
    BindingArray_EndWrite4(&empty, &record);
    EXPECT_EQ(record.status, kBindingArrayEmpty);
    EXPECT_EQ(record.length, 0);
}

TEST_F(BindingArrayTest, OutFinishWithStatusZeroWritesNothingButFreesOwnedStorage) {
    uint32_t managed[2] = {5, 6};
    BindingArrayOut record{managed, 2, 0, -1};
    BindingArrayOutGuard<uint32_t> guard{&record, {}, 0};
    // The view of two elements has capacity 2, and 6 is more, so the begin step moves 5 and 6 into
    // an owned block of six and zeroes the other four. Element 1 is therefore still 6, while
    // element 5 is 0.
    BindingArray_BeginWrite4_b(&guard, managed, 2, 6);  // wanted > length: owned copy
    EXPECT_FALSE(guard.array.IsBorrowed());
    EXPECT_EQ(guard.array.count, 6u);
    EXPECT_EQ(guard.array[1], 6u);
    EXPECT_EQ(guard.array[5], 0u);
    // Taken after the begin step, so the owned block is already counted and the finish must bring
    // the number down by exactly one.
    const int64_t before = AllocatorHub_LabelStats(kBindingTempLabel).blocks;
    BindingArray_Finish4_b(&guard);
    EXPECT_EQ(AllocatorHub_LabelStats(kBindingTempLabel).blocks, before - 1);
    EXPECT_EQ(record.status, 0);
    // The -1 put in at the start is still there: with status 0 the finish skips the size as well
    // as the data, yet frees the block.
    EXPECT_EQ(record.size, -1);
    EXPECT_EQ(record.data, managed);

    // Non-zero status: written back, size stored; the borrowed view is not freed.
    BindingArrayOut record2{managed, 2, 1, 0};
    BindingArrayOutGuard<uint32_t> guard2{&record2, {}, 0};
    // Wanting 1 of 2 stays within the view's capacity, so nothing is allocated and the count
    // becomes 1. The finish then moves the record's length from 2 to 1 and stores 1 as its size.
    BindingArray_BeginWrite4_b(&guard2, managed, 2, 1);
    EXPECT_TRUE(guard2.array.IsBorrowed());
    BindingArray_Finish4_b(&guard2);
    EXPECT_EQ(record2.length, 1);
    EXPECT_EQ(record2.size, 1);
    EXPECT_EQ(record2.status, kBindingArrayCopied);
}

// The settling step of the array-filling getters, by case: what the engine
// left in the bound array against what the script's record held.
TEST_F(BindingArrayTest, EndWrite4bSettlesEachCase) {
    // Who holds the elements when the settling step runs: the script's own buffer, a lender the
    // array only points to, or a block the array must free or hand over.
    enum class Storage { kScriptBuffer, kBorrowedNative, kOwnedNative };
    struct Case {
        const char* name;
        // Zero makes the finish leave the record alone; any other value lets the write-back go
        // ahead and is kept when neither the length nor the location of the results changes.
        int32_t entryStatus;
        int32_t recordLength;  // elements in the script's buffer
        int32_t count;         // elements the engine left
        Storage storage;
        int32_t status;        // expected
        bool copiedIntoScript;
    };
    // Read each row as entry status, record length, native count, storage, expected status, and
    // whether the script's buffer holds the result. For instance 1, 2, 5 with owned storage means
    // five elements against room for two, so the block is adopted and the buffer stays as it was.
    const Case cases[] = {
        {"status 0 is left alone", 0, 4, 2, Storage::kOwnedNative, 0, false},
        {"shrunk in place", 1, 4, 2, Storage::kScriptBuffer, kBindingArrayCopied, true},
        {"same length in place keeps the status", 3, 4, 4, Storage::kScriptBuffer, 3, true},
        {"owned and shorter is copied back", 1, 4, 3, Storage::kOwnedNative, kBindingArrayCopied, true},
        {"owned and longer is handed over", 1, 2, 5, Storage::kOwnedNative, kBindingArrayAdopted, false},
        {"borrowed and longer is pointed at", 1, 2, 5, Storage::kBorrowedNative, kBindingArrayNative, false},
        {"empty", 1, 4, 0, Storage::kOwnedNative, kBindingArrayEmpty, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Eight marked elements are more than the record length of any row, which is 4 at most, so
        // there are always elements past that length in which a stray write would show.
        std::span<uint32_t> script = runtime.KeepElements<uint32_t>(8, 0xEEEEEEEEu);
        // One element more than the count keeps the vector non-empty even for a count of 0, so
        // data() has real storage to point to.
        std::vector<uint32_t> lender(c.count + 1);
        BindingArrayOut record{script.data(), c.recordLength, c.entryStatus, -1};
        // The begin step is left out here. The engaged flag is set to 1 by hand, and the code
        // below puts the array into the state an engine call could have left it in.
        ArrayBinder<uint32_t> binder{&record, {}, 1};
        LabeledArray_Init(binder.array, kNativeLabel);
        if (c.storage == Storage::kScriptBuffer) {
            binder.array.data = script.data();
            // The low bit of the capacity word marks borrowed storage and the rest is the
            // capacity: four elements give 2 × 4 + 1 = 9. Without that bit the finish would try to
            // free the script's buffer.
            binder.array.capacityWord = 2 * static_cast<uint64_t>(c.recordLength) + 1;
        } else if (c.storage == Storage::kBorrowedNative) {
            binder.array.data = lender.data();
            binder.array.capacityWord = 2 * lender.size() + 1;
        } else if (c.count != 0) {
            LabeledArray_SetCapacity(binder.array, c.count);
        }
        // In the script-buffer rows this writes straight into the script's elements, so the finish
        // has nothing left to copy. In the other rows the values reach the script's buffer only if
        // the finish copies them.
        for (int32_t i = 0; i < c.count; ++i) binder.array.data[i] = 100 + i;
        binder.array.count = c.count;
        // Counted once the array's own block exists. A block that is copied back must disappear
        // from this count, while an adopted one lives on until its blob is released.
        const int64_t ownedBlocks = AllocatorHub_LabelStats(kNativeLabel).blocks;
        BindingArray_EndWrite4b(&binder);

        // The status decides how record.data may be read further down, as a plain buffer or as a
        // blob, so a mismatch has to end the test before the pointer is cast.
        ASSERT_EQ(record.status, c.status);
        if (c.entryStatus == 0) {
            EXPECT_EQ(record.length, c.recordLength);
            EXPECT_EQ(record.size, -1);
            EXPECT_EQ(record.data, script.data());
        } else {
            EXPECT_EQ(record.length, c.count);
            EXPECT_EQ(record.size, c.count);
        }
        if (c.copiedIntoScript) {
            EXPECT_EQ(record.data, script.data());
            for (int32_t i = 0; i < c.count; ++i) EXPECT_EQ(script[i], static_cast<uint32_t>(100 + i));
        }
        for (size_t i = c.recordLength; i < script.size(); ++i) ASSERT_EQ(script[i], 0xEEEEEEEEu);
        if (c.storage == Storage::kBorrowedNative) {
            EXPECT_EQ(record.data, lender.data());
        } else if (c.storage == Storage::kOwnedNative && c.status == kBindingArrayAdopted) {
            auto* blob = static_cast<LabeledBlob*>(record.data);
            EXPECT_EQ(static_cast<const uint32_t*>(blob->data)[4], 104u);
            LabeledBlob_Release(blob);
        } else if (c.storage == Storage::kOwnedNative && c.count != 0) {
            // Still owned by the bound array: freed by the settling step.
            EXPECT_EQ(AllocatorHub_LabelStats(kNativeLabel).blocks, ownedBlocks - 1);
        }
    }
}

TEST_F(BindingArrayTest, BeginWriteRefusesNegativeLengths) {
    BindingArrayOut record{nullptr, -1, 1, 0};
    BindingArrayOutGuard<Record40> guard{&record, {}, 0};
    // Both refusals come before the array is initialised and before the engaged flag is set. The
    // first call fails on the length and the second on the wanted count, and written stays 0 after
    // both, so the guard holds nothing to release.
    EXPECT_THROW(BindingArray_BeginWrite40(&guard, nullptr, -1, 0), ScriptUnwind);
    EXPECT_THROW(BindingArray_BeginWrite40(&guard, nullptr, 0, -3), ScriptUnwind);
    EXPECT_EQ(guard.written, 0);
}

TEST_F(BindingArrayTest, ReportedCountGrowsWithZeroedTail) {
    LabeledArray<Record132> array;
    LabeledArray_Init(array, kNativeLabel);
    LabeledArray_Reserve(array, 2, true);
    // A non-zero pattern in the two written elements lets the checks tell kept data from the
    // cleared tail.
    std::memset(array.data, 0xAB, 2 * sizeof(Record132));
    array.count = 2;
    // Capacity 2 is too small for 5, so the storage grows with its two elements kept, and the
    // three records from index 2 on, 3 × 132 = 396 bytes, are set to zero.
    BindingArray_TakeReportedCount(&array, 2, 5);
    EXPECT_EQ(array.count, 5u);
    EXPECT_EQ(array[1].bytes[131], 0xAB);
    for (uint64_t i = 2; i < 5; ++i)
        for (uint8_t b : array[i].bytes) ASSERT_EQ(b, 0);
    LabeledArray_FreeAndReset(array);
}

// Random (length, wanted, native count, borrowed/owned): the status table
// holds and nothing past the managed length is written.
TEST_F(BindingArrayTest, RandomEndWriteAndFinishCombinations) {
    // The fixed seed makes a failing round repeatable. The standard fixes this generator's output,
    // and the plain remainders below keep the derived values the same across library
    // implementations too.
    std::mt19937 random(1234);
    for (int round = 0; round < 2000; ++round) {
        // Small ranges, 0 to 8, make equal, shorter, longer and empty combinations turn up often
        // within the 2000 rounds.
        const int32_t length = static_cast<int32_t>(random() % 9);
        const int32_t wanted = static_cast<int32_t>(random() % 9);
        const int32_t nativeCount = static_cast<int32_t>(random() % 9);
        const int32_t entryStatus = static_cast<int32_t>(random() % 2);
        // The four extra elements lie past the managed length as a marked zone. They also keep the
        // span non-empty when the length is 0, so the begin step still gets a real pointer and
        // makes a view of capacity 0.
        std::span<uint64_t> managed = runtime.KeepElements<uint64_t>(length + 4, 0xEEEEEEEEEEEEEEEEull);
        BindingArrayOut record{managed.data(), length, entryStatus, -7};
        BindingArrayOutGuard<uint64_t> guard{&record, {}, 0};
        // Leaves a capacity equal to the larger of length and wanted. With length 3 and wanted 5
        // the array owns five elements, and a native count of 7 then makes the test grow it again.
        BindingArray_BeginWrite(&guard.array, &guard.written, managed.data(), length, wanted);
        // The engine writes nativeCount values.
        if (static_cast<uint64_t>(nativeCount) > guard.array.Capacity())
            LabeledArray_SetCapacity(guard.array, nativeCount);
        for (int32_t i = 0; i < nativeCount; ++i) guard.array.data[i] = 100 + i;
        guard.array.count = nativeCount;
        // Read before the finish, because handing the block over turns the array into a borrower
        // and the answer would change. The data pointer is saved for the same reason: the blob
        // must hold that very block.
        const bool borrowed = guard.array.IsBorrowed();
        void* nativeData = guard.array.data;
        BindingArray_Finish8_b(&guard);
        for (size_t i = length; i < managed.size(); ++i)
            ASSERT_EQ(managed[i], 0xEEEEEEEEEEEEEEEEull) << round;
        // Only the status, the size and the zone past the length are checked here. A view writes
        // straight into the script's elements, so those may have changed although the finish wrote
        // nothing.
        if (entryStatus == 0) {
            ASSERT_EQ(record.status, 0);
            ASSERT_EQ(record.size, -7);
            continue;
        }
        ASSERT_EQ(record.length, nativeCount);
        ASSERT_EQ(record.size, nativeCount);
        const uint64_t* seen;
        if (nativeCount == 0) {
            ASSERT_EQ(record.status, kBindingArrayEmpty);
            continue;
        } else if (borrowed || length >= nativeCount) {
            // A view still borrowed at this point has room for the count, as a larger one would
            // have forced an owned block. So both conditions mean the values fit, and the record
            // must still point at the script's buffer.
            ASSERT_EQ(record.data, static_cast<void*>(managed.data()));
            // With length 8 and count 5 the status becomes the copied one. With 5 and 5 it remains
            // the entry status, which can only be 1 here because the zero case has left the loop
            // body already.
            ASSERT_EQ(record.status, nativeCount != length ? kBindingArrayCopied : entryStatus);
            seen = managed.data();
        } else {
            ASSERT_EQ(record.status, kBindingArrayAdopted);
            auto* blob = static_cast<LabeledBlob*>(record.data);
            // The same address proves that the block itself was handed over and not a copy of it.
            ASSERT_EQ(blob->data, nativeData);
            seen = static_cast<const uint64_t*>(blob->data);
        }
        for (int32_t i = 0; i < nativeCount; ++i) ASSERT_EQ(seen[i], static_cast<uint64_t>(100 + i));
        if (record.status == kBindingArrayAdopted)
            LabeledBlob_Release(static_cast<LabeledBlob*>(record.data));
    }
}

// An entry point that grows an out array past the managed buffer, then fails
// midway: both guards finish before the raise.
void FailingFillEntryPoint(ScriptObject** self, BindingArrayOut* values) {
    // Both guards are begun before anything can fail, and they are settled in the opposite order:
    // first the values, then the self reference.
    ScriptSelfRefGuard selfGuard{};
    ScriptSelfRef_Begin(&selfGuard, self);
    BindingArrayOutGuard<uint32_t> guard{values, {}, 0};
    BindingArray_BeginWrite4_b(&guard, values->data, values->length, 8);
    // Must be set before the finish. Were the status still 0, the finish would write nothing and
    // free the grown array, and the script would not see the eight values.
    values->status = 1;
    for (uint32_t i = 0; i < 8; ++i) guard.array[i] = i + 1;
    ScriptError error{};
    // Only records the error. The raise waits for FatalError at the end, since steps placed after
    // that call would not run, which would leave the owned block unfreed and the self slot
    // unwritten.
    Script_MakeExceptionFromMessage(&error, "fill failed");
    BindingArray_Finish4_b(&guard);
    ScriptSelfRef_WriteBack(&selfGuard);
    FatalError(&error);
}

TEST_F(BindingArrayTest, ErrorPathFinishesEveryGuardBeforeTheRaise) {
    ScriptRuntimeApi_RegisterInternalCall("Test::FailingFill",
                                          reinterpret_cast<void*>(&FailingFillEntryPoint));
    ProbeObject* probe = Make();
    ScriptObject* wrapper = nullptr;
    NativeToManagedObject(&wrapper, probe);
    // The entry point works on this copy, so wrapper keeps the original reference for the
    // comparison after the call.
    ScriptObject* slot = wrapper;
    uint32_t managed[2] = {0, 0};
    BindingArrayOut record{managed, 2, 0, 0};
    const int64_t before = AllocatorHub_LabelStats(kBindingTempLabel).blocks;
    auto result = runtime.CallInternal<void>("Test::FailingFill", &slot, &record);
    ASSERT_NE(result.exception, nullptr);
    EXPECT_EQ(StandInRuntime::ExceptionMessage(result.exception), "fill failed");
    EXPECT_EQ(slot, wrapper);
    // Eight values against a buffer of two end up in a blob even though the call failed: the error
    // path writes back just as a normal end does.
    ASSERT_EQ(record.status, kBindingArrayAdopted);  // the grown array went to the script
    EXPECT_EQ(record.size, 8);
    auto* blob = static_cast<LabeledBlob*>(record.data);
    EXPECT_EQ(static_cast<uint32_t*>(blob->data)[7], 8u);
    LabeledBlob_Release(blob);
    // Compared only after the blob is released, because until then the blob still holds the grown
    // block.
    EXPECT_EQ(AllocatorHub_LabelStats(kBindingTempLabel).blocks, before);  // nothing left behind
}

TEST_F(BindingArrayTest, SelfReferenceGuardWritesTheWrapperBack) {
    ProbeObject* probe = Make();
    ScriptObject* wrapper = nullptr;
    NativeToManagedObject(&wrapper, probe);
    ScriptObject* slot = wrapper;
    ScriptSelfRefGuard guard{};
    ScriptSelfRef_Begin(&guard, &slot);
    EXPECT_EQ(guard.native, probe);
    // Drops the stores made while the wrapper was created and the guard begun, so the log below
    // holds only those of the write-back.
    runtime.ClearBarrierLog();
    slot = nullptr;  // the call lost it; the write-back restores it
    ScriptSelfRef_WriteBack(&guard);
    EXPECT_EQ(slot, wrapper);
    // The write-back stores into a local slot first and then into the destination, so at least two
    // barrier entries appear and the last one names the caller's slot.
    ASSERT_GE(runtime.BarrierLog().size(), 2u);
    EXPECT_EQ(runtime.BarrierLog().back().slot, &slot);

    ScriptSelfRefGuard inactive{&slot, probe, false};
    slot = nullptr;
    ScriptSelfRef_WriteBack(&inactive);
    EXPECT_EQ(slot, nullptr);
    ScriptSelfRefGuard noSlot{nullptr, probe, true};
    ScriptSelfRef_WriteBack(&noSlot);  // nothing to write into

    // An active guard with a null native object overwrites a valid wrapper with null. The value
    // written back comes from the native object and not from what the slot held before.
    ScriptSelfRefGuard nullNative{&slot, nullptr, true};
    slot = wrapper;
    ScriptSelfRef_WriteBack(&nullNative);
    EXPECT_EQ(slot, nullptr);
}

TEST_F(BindingArrayTest, ObjectArraysAndInstanceIds) {
    ProbeObject* a = Make();
    ProbeObject* b = Make();
    ScriptObject* array = runtime.NewArray(runtime.engineObjectClass(), 3);
    ScriptObject* root = array;
    // The runtime is given the address of a local variable, so the root has to be removed before
    // the test returns. The same holds for result further down.
    runtime.AddRoot(&root);
    ScriptObject* wa = nullptr;
    ScriptObject* wb = nullptr;
    NativeToManagedObject(&wa, a);
    NativeToManagedObject(&wb, b);
    ScriptSlot_Store(ScriptArray_ReferenceSlot(array, 0), wa);
    ScriptSlot_Store(ScriptArray_ReferenceSlot(array, 1), wb);
    // Element 2 is null: the check stops there, keeping the ids so far.
    LabeledArray<int32_t> ids;
    LabeledArray_Init(ids, kNativeLabel);
    ScriptError error{};
    ManagedObjectArray_ToInstanceIds(&ids, &array, &error);
    EXPECT_TRUE(ScriptError_IsPending(error));
    ASSERT_EQ(ids.count, 2u);
    EXPECT_EQ(ids[0], a->instanceId);
    EXPECT_EQ(ids[1], b->instanceId);

    // A wrapper whose native object is gone gives id 0.
    ScriptObject* stale = runtime.NewObject(runtime.engineObjectClass());
    ScriptSlot_Store(ScriptArray_ReferenceSlot(array, 2), stale);
    ScriptError clean{};
    // Reuses the array that still holds two ids and gets three, not five: a conversion replaces
    // earlier results. A new error is passed because the first one is still pending.
    ManagedObjectArray_ToInstanceIds(&ids, &array, &clean);
    EXPECT_FALSE(ScriptError_IsPending(clean));
    ASSERT_EQ(ids.count, 3u);
    EXPECT_EQ(ids[2], 0);
    ScriptObject* none = nullptr;
    ManagedObjectArray_ToInstanceIds(&ids, &none, &clean);
    EXPECT_EQ(ids.count, 0u);
    LabeledArray_FreeAndReset(ids);

    // Back: id 0 and an unresolved run-time id become null.
    LabeledArray<int32_t> back = Owned({b->instanceId, 0, -99998, a->instanceId});
    ScriptObject* result = nullptr;
    // Registered before the conversion, because the new array will be referenced only from this
    // variable.
    runtime.AddRoot(&result);
    InstanceIdArray_ToManagedObjects_C(&result, &back);
    ASSERT_EQ(ScriptArray_RawLength(result), 4);
    EXPECT_EQ(*ScriptArray_ReferenceSlot(result, 0), wb);
    EXPECT_EQ(*ScriptArray_ReferenceSlot(result, 1), nullptr);
    EXPECT_EQ(*ScriptArray_ReferenceSlot(result, 2), nullptr);
    EXPECT_EQ(*ScriptArray_ReferenceSlot(result, 3), wa);
    ExpectAllStoresBarriered();
    LabeledArray_FreeAndReset(back);
    runtime.RemoveRoot(&result);
    runtime.RemoveRoot(&root);
}

// The check is asked once per run of one class, so each case changes class
// where it matters: a rejected element right after accepted ones of another
// class, a null after accepted wrappers, a derived wrapper class between.
TEST_F(BindingArrayTest, ObjectArrayElementsOfANewClassAreCheckedAgain) {
    ProbeObject* a = Make();
    ProbeObject* d = Make();
    ScriptObject* wrapperA = nullptr;
    NativeToManagedObject(&wrapperA, a);
    ScriptClass* derivedClass = runtime.DefineClass("Orrery", "Orrery", "DerivedProbe", runtime.engineObjectClass());
    ScriptObject* wrapperD = runtime.Keep(runtime.NewObject(derivedClass));
    *static_cast<EngineObject**>(ScriptObject_FirstField(wrapperD)) = d;
    ScriptObject* stale = runtime.Keep(runtime.NewObject(runtime.engineObjectClass()));
    ScriptObject* text = runtime.Keep(runtime.NewStringFromUtf8("text"));
    const ScriptArgDescriptor objectElement = {"objects", "Orrery", "Orrery", "Object"};

    // The enumerators index the values array in the loop below, so their order and the order of
    // its entries must stay the same.
    enum Element { A, D, Null, Stale, Text };
    struct Case {
        const char* what;
        std::vector<Element> elements;
        bool defaultCheck;  // nulls rejected, any class taken; else ScriptValue_Validate against Orrery.Object
        std::vector<int32_t> ids;
        bool raised;
    };
    const int32_t idA = a->instanceId, idD = d->instanceId;
    // A rejected element cuts the list short. A, A, Text, A gives two ids and an error, and the
    // last A is not converted. The rows without a rejection give one id per element, with 0 for
    // null and stale ones.
    const Case cases[] = {
        {"wrappers, a derived one, null and stale", {A, A, D, A, Null, Stale, A}, false, {idA, idA, idD, idA, 0, 0, idA},
         false},
        {"text after accepted wrappers", {A, A, Text, A}, false, {idA, idA}, true},
        {"text after a derived wrapper", {A, D, Text}, false, {idA, idD}, true},
        {"text first", {Text, A}, false, {}, true},
        {"null after accepted wrappers, nulls refused", {A, A, Null, A}, true, {idA, idA}, true},
        {"null first, nulls refused", {Null, A}, true, {}, true},
        {"stale and derived, nulls refused", {D, Stale, A}, true, {idD, 0, idA}, false},
    };
    for (const Case& c : cases) {
        ScriptObject* array = runtime.NewArray(runtime.engineObjectClass(), static_cast<uint32_t>(c.elements.size()));
        // A new array is made in each pass and is held only by this local variable, so it is
        // rooted while it is being filled and converted, then unrooted before the variable goes
        // out of scope.
        runtime.AddRoot(&array);
        for (size_t i = 0; i < c.elements.size(); ++i) {
            ScriptObject* const values[] = {wrapperA, wrapperD, nullptr, stale, text};
            ScriptSlot_Store(ScriptArray_ReferenceSlot(array, i), values[c.elements[i]]);
        }
        LabeledArray<int32_t> ids;
        LabeledArray_Init(ids, kNativeLabel);
        ScriptError error{};
        if (c.defaultCheck)
            ManagedObjectArray_ToInstanceIds(&ids, &array, &error);
        else
            ManagedObjectArray_ToInstanceIds(&ids, &array, &error, &ScriptValue_Validate, &objectElement);
        EXPECT_EQ(ScriptError_IsPending(error), c.raised) << c.what;
        EXPECT_EQ(std::vector<int32_t>(ids.begin(), ids.end()), c.ids) << c.what;
        LabeledArray_FreeAndReset(ids);
        runtime.RemoveRoot(&array);
    }
}

TEST_F(BindingArrayTest, ManagedListPreparedForNativeCount) {
    ScriptObject* list = runtime.NewObject(runtime.listClass());
    ScriptObject* root = list;
    runtime.AddRoot(&root);
    // These three point into the list object itself, at its items, size and version fields. They
    // therefore show the new values after each call, even when the items array has been replaced.
    auto* items = reinterpret_cast<ScriptObject**>(reinterpret_cast<char*>(list) + kManagedListItemsOffset);
    auto& size = *reinterpret_cast<int32_t*>(reinterpret_cast<char*>(list) + kManagedListSizeOffset);
    auto& version = *reinterpret_cast<int32_t*>(reinterpret_cast<char*>(list) + kManagedListVersionOffset);
    // Null items: a new array of exactly the count.
    auto* data = static_cast<int32_t*>(ManagedList_PrepareForNative(3, list, runtime.int32Class()));
    ASSERT_NE(*items, nullptr);
    EXPECT_EQ(ScriptArray_RawLength(*items), 3);
    EXPECT_EQ(size, 3);
    EXPECT_EQ(version, 1);
    data[0] = 1, data[1] = 2, data[2] = 3;
    // Smaller count: items kept, tail not cleared.
    ScriptObject* kept = *items;
    // One element fits into the existing three, so the array is kept and only the size and version
    // change. Element 2 still holds 3, so code that reads the items has to stop at the size and
    // not at the array's length.
    ManagedList_PrepareForNative(1, list, runtime.int32Class());
    EXPECT_EQ(*items, kept);
    EXPECT_EQ(size, 1);
    EXPECT_EQ(version, 2);
    EXPECT_EQ(reinterpret_cast<int32_t*>(ScriptArray_Data(kept))[2], 3);
    EXPECT_THROW(ManagedList_PrepareForNative(1, nullptr, runtime.int32Class()), ScriptUnwind);
    ExpectAllStoresBarriered();
    runtime.RemoveRoot(&root);
}

TEST_F(BindingArrayTest, EightByteResultsClearTheOutWordAndHandOverStorage) {
    // Holds an object before the call so that the clearing can be seen. The later blocks put in a
    // new one for the same reason, as each call leaves null behind.
    ScriptObject* outWord = runtime.NewObject(runtime.objectClass());
    auto owned = [](std::initializer_list<uint64_t> values) {
        LabeledArray<uint64_t> array;
        LabeledArray_Init(array, kNativeLabel);
        for (uint64_t v : values) LabeledArray_PushBack(array, v);
        return array;
    };
    uint64_t managed[5] = {9, 9, 9, 9, 9};
    {  // owned, managed buffer too small: a blob holding the former buffer
        LabeledArray<uint64_t> native = owned({1, 2, 3});
        // Remembered so that the blob can be shown to hold the very same block, not a copy.
        uint64_t* former = native.data;
        BindingArrayOut record{managed, 2, 0, 0};
        EXPECT_EQ(BindingArray_EndWrite8(&outWord, &native, &record), &outWord);
        EXPECT_EQ(outWord, nullptr);
        EXPECT_EQ(record.length, 3);
        EXPECT_EQ(record.status, kBindingArrayAdopted);
        auto* blob = static_cast<LabeledBlob*>(record.data);
        EXPECT_EQ(blob->data, former);
        EXPECT_EQ(blob->label, kNativeLabel);
        EXPECT_EQ(native.capacityWord & 1, 1u);
        LabeledArray_Free(native);
        LabeledBlob_Release(blob);
    }
    {  // borrowed: the array's own data pointer
        uint64_t lender[3] = {4, 5, 6};
        LabeledArray<uint64_t> native;
        LabeledArray_Init(native, kNativeLabel);
        LabeledArray_AssignView(native, lender, lender + 3);
        BindingArrayOut record{managed, 2, 0, 0};
        outWord = runtime.NewObject(runtime.objectClass());
        BindingArray_EndWrite8_b(&outWord, &native, &record);
        EXPECT_EQ(outWord, nullptr);
        EXPECT_EQ(record.data, lender);
        EXPECT_EQ(record.status, kBindingArrayNative);
    }
    {  // shorter result: copied, length changed
        LabeledArray<uint64_t> native = owned({7, 8});
        // The entry status of 9 must be replaced here, since a length going from 5 to 2 is a
        // change the script has to be told about.
        BindingArrayOut record{managed, 5, 9, 0};
        outWord = runtime.NewObject(runtime.objectClass());
        BindingArray_EndWrite8(&outWord, &native, &record);
        EXPECT_EQ(outWord, nullptr);
        EXPECT_EQ(record.data, managed);
        EXPECT_EQ(record.length, 2);
        EXPECT_EQ(record.status, kBindingArrayCopied);
        EXPECT_EQ(managed[0], 7u);
        EXPECT_EQ(managed[1], 8u);
        EXPECT_EQ(managed[2], 9u);  // 16 bytes, no more
        LabeledArray_FreeAndReset(native);
    }
    {  // a negative record length is refused before anything changes
        LabeledArray<uint64_t> native = owned({1});
        BindingArrayOut record{managed, -1, 7, 0};
        EXPECT_THROW(BindingArray_EndWrite8(&outWord, &native, &record), ScriptUnwind);
        EXPECT_EQ(record.length, -1);
        EXPECT_EQ(record.status, 7);
        // The refused call did not take over the storage, so the array still owns its block and
        // the test must free it.
        LabeledArray_FreeAndReset(native);
    }
}

TEST_F(BindingArrayTest, EightByteUpdateBorrowsAndOwnsACopyOnlyWhenMoreIsNeeded) {
    uint64_t managed[2] = {1, 2};
    BindingArray<uint64_t> view{};
    // Two elements are asked for and two are there, so the array becomes a view with capacity word
    // 2 × 2 + 1 = 5, and no block is allocated.
    BindingArray_Update8(&view, managed, 2, 2);
    EXPECT_EQ(view.array.data, managed);
    EXPECT_EQ(view.array.capacityWord, 5u);
    EXPECT_EQ(view.array.label, 1);
    EXPECT_EQ(view.written, 1);
    // Updating the same view again starts over from the managed data. Three is more than two, so
    // the elements move into an owned block, which the test has to free because no finish step
    // follows.
    BindingArray_Update8(&view, managed, 2, 3);
    EXPECT_NE(view.array.data, managed);
    EXPECT_FALSE(view.array.IsBorrowed());
    EXPECT_EQ(view.array.count, 3u);
    EXPECT_EQ(view.array.data[1], 2u);
    LabeledArray_FreeAndReset(view.array);
}

TEST_F(BindingArrayTest, ManagedListAssignedFromFourByteValues) {
    ScriptObject* list = runtime.NewObject(runtime.listClass());
    ScriptObject* root = list;
    runtime.AddRoot(&root);
    auto* items = reinterpret_cast<ScriptObject**>(reinterpret_cast<char*>(list) + kManagedListItemsOffset);
    auto& size = *reinterpret_cast<int32_t*>(reinterpret_cast<char*>(list) + kManagedListSizeOffset);
    // Starts the list with room for a single element, so assigning three values has to replace the
    // items array and cannot just write into it.
    ScriptSlot_Store(items, runtime.NewArray(runtime.int32Class(), 1));
    LabeledArray<int32_t> values = Owned({4, 5, 6});
    ManagedList_AssignFromArray4(list, runtime.int32Class(), &values);
    EXPECT_EQ(ScriptArray_RawLength(*items), 3);
    EXPECT_EQ(size, 3);
    EXPECT_EQ(reinterpret_cast<int32_t*>(ScriptArray_Data(*items))[2], 6);
    EXPECT_THROW(ManagedList_AssignFromArray4(nullptr, runtime.int32Class(), &values), ScriptUnwind);
    LabeledArray_FreeAndReset(values);
    ExpectAllStoresBarriered();
    runtime.RemoveRoot(&root);
}

TEST_F(BindingArrayTest, ListGuardsWriteBackAndFreeLastFirst) {
    ProbeObject* a = Make();
    ScriptClass* recordClass = runtime.DefineClass("Game", "Game", "Lists", runtime.objectClass());
    runtime.AddField(recordClass, "objects", runtime.objectClass());
    runtime.AddField(recordClass, "a", runtime.objectClass());
    runtime.AddField(recordClass, "b", runtime.objectClass());
    ScriptObject* record = runtime.NewObject(recordClass);
    ScriptObject* root = record;
    runtime.AddRoot(&root);
    // Addresses the three references as consecutive slots, so the order in which the fields were
    // added decides which array lands where: the ids in slot 0, the two value arrays in slots 1
    // and 2.
    auto** fields = static_cast<ScriptObject**>(ScriptObject_FirstField(record));

    IdAndValueArraysGuard guard{fields, Owned({a->instanceId, 0}), Owned({1, 2, 3}), Owned({}), true};
    // The guard's arrays hold two blocks, since the third is empty and allocated none. The finish
    // is therefore expected to lower the count by two, not three.
    const int64_t before = AllocatorHub_LabelStats(kNativeLabel).blocks;
    IdAndValueArraysOut_Finish(&guard);
    EXPECT_EQ(AllocatorHub_LabelStats(kNativeLabel).blocks, before - 2);
    ASSERT_NE(fields[0], nullptr);
    EXPECT_EQ(ScriptArray_RawLength(fields[0]), 2);
    // The first id leads back to its wrapper and from there to the probe. The id 0 beside it still
    // takes up an element, which is why the length is 2.
    EXPECT_EQ(ManagedToNativeObject(*ScriptArray_ReferenceSlot(fields[0], 0)), a);
    EXPECT_EQ(ScriptArray_RawLength(fields[1]), 3);
    EXPECT_EQ(reinterpret_cast<int32_t*>(ScriptArray_Data(fields[1]))[2], 3);
    EXPECT_EQ(ScriptArray_RawLength(fields[2]), 0);
    ExpectAllStoresBarriered();

    // Not engaged: nothing written, storage still freed.
    IdAndValueArraysGuard idle{fields, Owned({7}), Owned({}), Owned({}), false};
    ScriptObject* firstBefore = fields[0];
    IdAndValueArraysOut_Finish(&idle);
    EXPECT_EQ(fields[0], firstBefore);
    EXPECT_EQ(AllocatorHub_LabelStats(kNativeLabel).blocks, before - 2);
    runtime.RemoveRoot(&root);
}

// Each native list goes into the managed list of its place (short items
// replaced, a missing list passed over), the two values after the lists;
// the native lists are freed in any case.
TEST_F(BindingArrayTest, FiveListGuardWritesEachListIntoItsPlace) {
    ScriptClass* recordClass = runtime.DefineClass("Game", "Game", "FiveLists", runtime.objectClass());
    // The record is read through ManagedFiveLists below, so the five lists must be added first and
    // the two values after them, in the order that struct lays them out.
    for (const char* name : {"a", "b", "c", "d", "e"}) runtime.AddField(recordClass, name, runtime.listClass());
    runtime.AddField(recordClass, "valueA", runtime.int32Class());
    runtime.AddField(recordClass, "valueB", runtime.int32Class());
    ScriptObject* record = runtime.NewObject(recordClass);
    ScriptObject* root = record;
    runtime.AddRoot(&root);
    auto* fields = static_cast<ManagedFiveLists*>(ScriptObject_FirstField(record));
    // Stops at four on purpose: the fifth slot stays null and plays the missing list.
    for (int i = 0; i < 4; ++i) ScriptSlot_Store(&fields->lists[i], runtime.NewObject(runtime.listClass()));

    FiveArraysGuard guard{record, {{Owned({1}), Owned({2, 3}), Owned({}), Owned({4, 5, 6}), Owned({9})}, 7, -8}, true};
    const int64_t before = AllocatorHub_LabelStats(kNativeLabel).blocks;
    FiveArraysOut_Finish(&guard);
    // Five arrays but four blocks, because the third is empty. The block of the fifth is freed as
    // well, although there is no list to receive its value.
    EXPECT_EQ(AllocatorHub_LabelStats(kNativeLabel).blocks, before - 4);
    const auto size = [](ScriptObject* list) { return ManagedList_Items(list)->size; };
    const auto at = [](ScriptObject* list, int i) {
        return reinterpret_cast<int32_t*>(ScriptArray_Data(ManagedList_Items(list)->items))[i];
    };
    EXPECT_EQ(size(fields->lists[1]), 2);
    EXPECT_EQ(at(fields->lists[1], 1), 3);
    EXPECT_EQ(size(fields->lists[2]), 0);
    EXPECT_EQ(size(fields->lists[3]), 3);
    EXPECT_EQ(at(fields->lists[3], 2), 6);
    // A missing list is passed over and not created, and the two values that follow are still
    // written.
    EXPECT_EQ(fields->lists[4], nullptr);
    EXPECT_EQ(fields->valueA, 7);
    EXPECT_EQ(fields->valueB, -8);
    ExpectAllStoresBarriered();
    runtime.RemoveRoot(&root);
}

}  // namespace
}  // namespace orrery

namespace orrery {
namespace {

// Bytes never reach a script as a pointer into native storage: a short
// buffer gets a label-1 blob copy, a read-only source nothing at all.
TEST_F(BindingArrayTest, EndWriteBytesCopiesOrHandsOverABlobCopy) {
    LabeledArray<uint8_t> bytes;
    LabeledArray_Init(bytes, kNativeLabel);
    for (uint8_t b : {1, 2, 3}) LabeledArray_PushBack(bytes, b);
    struct Case {
        int32_t length;
        bool readOnly;
        int32_t status;
        bool blob;
    };
    for (const Case& c : {Case{3, false, 0, false}, Case{5, false, kBindingArrayCopied, false},
                          Case{2, false, kBindingArrayAdopted, true}, Case{0, false, kBindingArrayAdopted, true},
                          Case{5, true, kBindingArrayReadOnlySource, false}}) {
        uint8_t managed[5] = {9, 9, 9, 9, 9};
        BindingArrayOut out{managed, c.length, 0, 0};
        BindingArray_EndWriteBytes(&bytes, &out, c.readOnly);
        EXPECT_EQ(out.status, c.status) << c.length;
        // A read-only source leaves the record as it was except for its status: the length is
        // still 5 and the buffer still holds its nines.
        if (c.readOnly) {
            EXPECT_EQ(managed[0], 9);
            EXPECT_EQ(out.length, 5);
            continue;
        }
        EXPECT_EQ(out.length, 3);
        if (c.blob) {
            auto* blob = static_cast<LabeledBlob*>(out.data);
            // Unlike the other element sizes, where an owned block is handed over as it is, bytes
            // are copied. The source therefore keeps its own block, which is reused by the next
            // case and freed at the end.
            EXPECT_NE(blob->data, bytes.data);
            EXPECT_EQ(blob->label, 1);
            EXPECT_EQ(std::memcmp(blob->data, bytes.data, 3), 0);
            // Blob and contents are two allocations under label 1. The contents go first, since
            // their address is read from the blob.
            MemoryLabel_Release(blob->data, 1, __FILE__, __LINE__);
            MemoryLabel_Release(blob, 1, __FILE__, __LINE__);
        } else {
            EXPECT_EQ(out.data, managed);
            EXPECT_EQ(managed[2], 3);
        }
    }
    // The source's own storage keeps its status and copies nothing.
    BindingArrayOut same{bytes.data, 3, 7, 0};
    BindingArray_EndWriteBytes(&bytes, &same);
    EXPECT_EQ(same.status, 7);
    LabeledArray<uint8_t> empty;
    LabeledArray_Init(empty, kNativeLabel);
    BindingArrayOut none{nullptr, 4, 0, 0};
    BindingArray_EndWriteBytes(&empty, &none);
    EXPECT_EQ(none.status, kBindingArrayEmpty);
    LabeledArray_FreeAndReset(bytes);
}

// The list begins of 8-, 16-, 24- and 96-byte elements, one suite over the
// sizes: each begins through its own set-capacity step.
template <size_t N>
struct alignas(8) Element {
    // The alignment of 8 adds no padding as long as N is a multiple of 8, which 8, 16, 24 and 96
    // are. The element size is then exactly N, as the size checks and byte comparisons expect.
    uint8_t bytes[N];
};
// Declared without a body, so a size added to the list without its own begin form stops the build
// instead of running through the wrong one.
template <size_t N>
struct SizedBegin;
template <>
struct SizedBegin<8> {
    static void Begin(BindingArrayB<Element<8>>* b, void* e, int32_t l, int32_t c) { BindingArray_BeginWrite8(b, e, l, c); }
};
template <>
struct SizedBegin<16> {
    static void Begin(BindingArrayB<Element<16>>* b, void* e, int32_t l, int32_t c) { BindingArray_BeginWrite16(b, e, l, c); }
};
template <>
struct SizedBegin<24> {
    static void Begin(BindingArrayB<Element<24>>* b, void* e, int32_t l, int32_t c) { BindingArray_BeginWrite24A8(b, e, l, c); }
};
template <>
struct SizedBegin<96> {
    static void Begin(BindingArrayB<Element<96>>* b, void* e, int32_t l, int32_t c) { BindingArray_BeginWrite96(b, e, l, c); }
};

template <class Size>
class SizedListBeginTest : public ::testing::Test {};
using ListSizes = ::testing::Types<std::integral_constant<size_t, 8>, std::integral_constant<size_t, 16>,
                                   std::integral_constant<size_t, 24>, std::integral_constant<size_t, 96>>;
// Type lists take types and not numbers, so each size is wrapped in an integral_constant and read
// back as TypeParam::value.
TYPED_TEST_SUITE(SizedListBeginTest, ListSizes);

template <size_t N>
std::vector<Element<N>> Numbered(size_t count) {
    // Element i is filled with the byte i + 1, so no element is zero and each differs from its
    // neighbours at the small counts used here.
    std::vector<Element<N>> elements(count);
    for (size_t i = 0; i < count; ++i) std::memset(elements[i].bytes, static_cast<int>(i + 1), N);
    return elements;
}

TYPED_TEST(SizedListBeginTest, EqualLengthAndCountBorrowsWithoutAllocating) {
    constexpr size_t N = TypeParam::value;
    std::vector<Element<N>> script = Numbered<N>(4);
    BindingArrayOut buffer{script.data(), 4, 1, 4};
    BindingArrayB<Element<N>> binding{&buffer, {}, 0};
    const MemoryLabelStats before = AllocatorHub_LabelStats(kBindingTempLabel);
    SizedBegin<N>::Begin(&binding, script.data(), 4, 4);
    EXPECT_EQ(AllocatorHub_LabelStats(kBindingTempLabel).blocks, before.blocks);
    EXPECT_EQ(binding.array.data, script.data());
    EXPECT_TRUE(binding.array.IsBorrowed());
    EXPECT_EQ(binding.array.count, 4u);
    EXPECT_EQ(binding.array.label, kBindingTempLabel);
    EXPECT_EQ(binding.written, 1);
    BindingArray_FinishB(&binding);
    // The length did not change and the data is already in place, so the entry status of 1
    // survives the finish.
    EXPECT_EQ(buffer.status, 1);
    EXPECT_EQ(buffer.size, 4);
}

TYPED_TEST(SizedListBeginTest, LargerCountCopiesIntoOneOwnedBlockAndTheEndFreesIt) {
    constexpr size_t N = TypeParam::value;
    std::vector<Element<N>> script = Numbered<N>(2);
    BindingArrayOut buffer{script.data(), 2, 0, -1};
    BindingArrayB<Element<N>> binding{&buffer, {}, 0};
    const MemoryLabelStats before = AllocatorHub_LabelStats(kBindingTempLabel);
    SizedBegin<N>::Begin(&binding, script.data(), 2, 6);
    const MemoryLabelStats during = AllocatorHub_LabelStats(kBindingTempLabel);
    // One block more and not two: the begin step goes straight to the wanted capacity.
    EXPECT_EQ(during.blocks, before.blocks + 1);
    // A lower bound only, as the label's byte count may include more than the elements. For
    // 24-byte elements it is 6 × 24 = 144.
    EXPECT_GE(during.bytes - before.bytes, static_cast<int64_t>(6 * N));
    EXPECT_FALSE(binding.array.IsBorrowed());
    EXPECT_EQ(binding.array.Capacity(), 6u);
    EXPECT_EQ(binding.array.count, 6u);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(binding.array.data) % 8, 0u);
    EXPECT_EQ(std::memcmp(binding.array.data, script.data(), 2 * N), 0);
    // Status 0: nothing is written back, and the owned block is still freed.
    BindingArray_FinishB(&binding);
    EXPECT_EQ(AllocatorHub_LabelStats(kBindingTempLabel).blocks, before.blocks);
    EXPECT_EQ(buffer.status, 0);
    EXPECT_EQ(buffer.size, -1);
    EXPECT_EQ(buffer.data, script.data());
}

// Owned storage: the capacity word is 2n, the count stays; borrowed storage
// is replaced by an owned copy of its elements.
TEST(SizedListCapacityTest, Realloc96AndThe24ByteThunk) {
    LabeledArray<Element<96>> owned;
    LabeledArray_Init(owned, kBindingTempLabel);
    LabeledArray_Realloc96(&owned, 3);
    // Set by hand, since changing the capacity leaves the count at 0. The count must cover both
    // filled elements for the next growth to keep them.
    owned.count = 2;
    std::memset(owned.data, 7, 2 * 96);
    LabeledArray_Realloc96(&owned, 5);
    // Even, so the storage is owned, and 2 × 5 = 10 for a capacity of five.
    EXPECT_EQ(owned.capacityWord, 10u);
    EXPECT_EQ(owned.count, 2u);
    EXPECT_EQ(owned.data[1].bytes[95], 7);
    LabeledArray_Free(owned);

    std::vector<Element<24>> lender = Numbered<24>(3);
    LabeledArray<Element<24>> borrowed;
    LabeledArray_Init(borrowed, kBindingTempLabel);
    borrowed.data = lender.data();
    borrowed.count = 3;
    borrowed.capacityWord = 2 * 3 + 1;
    // Turns capacity word 7, a view of three, into 8, an owned block of four. The array now has a
    // block of its own to free, while the vector goes on managing the lender's.
    LabeledArray_Realloc24_Thunk(&borrowed, 4);
    EXPECT_NE(borrowed.data, lender.data());
    EXPECT_EQ(borrowed.capacityWord, 8u);
    EXPECT_EQ(std::memcmp(borrowed.data, lender.data(), 3 * 24), 0);
    EXPECT_EQ(lender[2].bytes[0], 3);  // the lender's storage is left alone
    LabeledArray_Free(borrowed);

    LabeledArray<Element<8>> exact;
    LabeledArray_Init(exact, kBindingTempLabel);
    // The last argument selects exact growth: asking for 4 and then 5 gives just that. With false,
    // asking for 6 doubles the existing 5 to 10 instead.
    LabeledArray_Reserve8(&exact, 4, true);
    LabeledArray_Reserve8(&exact, 5, true);
    EXPECT_EQ(exact.Capacity(), 5u);
    LabeledArray_Reserve8(&exact, 6, false);
    EXPECT_EQ(exact.Capacity(), 10u);
    LabeledArray_Free(exact);
}

}  // namespace
}  // namespace orrery
