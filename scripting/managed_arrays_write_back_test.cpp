#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "objects/identity/engine_object.h"
#include "scripting/binding_array.h"
#include "scripting/managed_arrays.h"
#include "scripting/native_object_wrapper.h"
#include "scripting/runtime/script_runtime.h"

namespace orrery {
namespace {

struct Hit44 {
    uint32_t words[11];
};
static_assert(sizeof(Hit44) == 44);

// count owned records whose first words count up from first.
template <class Hit = Hit44>
LabeledArray<Hit> Owned(uint32_t count, uint32_t first = 100) {
    LabeledArray<Hit> array;
    LabeledArray_Init(array, 1);
    for (uint32_t i = 0; i < count; ++i) {
        Hit hit{};
        hit.words[0] = first + i;
        LabeledArray_PushBack(array, hit);
    }
    return array;
}

class WriteBackTest : public ::testing::Test {
protected:
    StandInRuntime runtime;
};

TEST_F(WriteBackTest, EndWrite44ChoosesCopyAdoptOrHandOver) {
    Hit44 managed[5];
    std::memset(managed, 0, sizeof managed);
    ScriptObject* result = reinterpret_cast<ScriptObject*>(0x1);

    {  // empty: status 4, length 0
        LabeledArray<Hit44> none = Owned(0);
        BindingArrayOut out{managed, 5, 0, 0};
        BindingArray_EndWrite44(&result, &none, &out);
        EXPECT_EQ(result, nullptr);
        EXPECT_EQ(out.status, kBindingArrayEmpty);
        EXPECT_EQ(out.length, 0);
        LabeledArray_Free(none);
    }
    {  // three into five: copied in place, status 1
        LabeledArray<Hit44> three = Owned(3);
        BindingArrayOut out{managed, 5, 0, 0};
        BindingArray_EndWrite44(&result, &three, &out);
        EXPECT_EQ(out.data, managed);
        EXPECT_EQ(out.length, 3);
        EXPECT_EQ(out.status, kBindingArrayCopied);
        EXPECT_EQ(managed[2].words[0], 102u);
        LabeledArray_Free(three);
    }
    {  // same count, another buffer: copied, status as it was
        LabeledArray<Hit44> five = Owned(5);
        BindingArrayOut out{managed, 5, 9, 0};
        BindingArray_EndWrite44(&result, &five, &out);
        EXPECT_EQ(out.status, 9);
        EXPECT_EQ(managed[4].words[0], 104u);
        LabeledArray_Free(five);
    }
    {  // five into three from owned storage: handed over in a blob
        LabeledArray<Hit44> five = Owned(5);
        void* storage = five.data;
        BindingArrayOut out{managed, 3, 0, 0};
        BindingArray_EndWrite44(&result, &five, &out);
        EXPECT_EQ(out.status, kBindingArrayAdopted);
        EXPECT_TRUE(five.IsBorrowed());
        auto* blob = static_cast<LabeledBlob*>(out.data);
        EXPECT_EQ(blob->data, storage);
        LabeledArray_Free(five);  // leaves the buffer to the blob
        LabeledBlob_Release(blob);
    }
    {  // five into three from borrowed storage: adopted
        Hit44 other[5] = {};
        LabeledArray<Hit44> view;
        LabeledArray_Init(view, 1);
        view.data = other;
        view.count = 5;
        view.capacityWord = 5 * 2 + 1;
        BindingArrayOut out{managed, 3, 0, 0};
        BindingArray_EndWrite44(&result, &view, &out);
        EXPECT_EQ(out.status, kBindingArrayNative);
        EXPECT_EQ(out.data, other);
    }
}

TEST_F(WriteBackTest, EndWrite4ForceAndFinish) {
    int32_t managed[2] = {0, 0};
    LabeledArray<int32_t> owned;
    LabeledArray_Init(owned, 1);
    for (int32_t i = 0; i < 4; ++i) LabeledArray_PushBack(owned, i);
    BindingArrayOut out{managed, 2, 0, 0};
    BindingArray_EndWrite4(&owned, &out, 1);  // forced: owned storage is pointed at
    EXPECT_EQ(out.status, kBindingArrayNative);
    EXPECT_EQ(out.data, owned.data);
    LabeledArray_Free(owned);

    // Never bound (status 0): nothing written; owned storage is still
    // released, so an unbound record does not leak it.
    BindingArrayOut unbound{managed, 2, 0, -7};
    BindingArrayContext context{&unbound, {}, 1};
    LabeledArray_Init(context.array, 1);
    LabeledArray_PushBack(context.array, 5);
    BindingArray_Finish(&context);
    EXPECT_EQ(unbound.size, -7);
    EXPECT_EQ(unbound.length, 2);
    EXPECT_EQ(unbound.status, 0);
    EXPECT_EQ(managed[0], 0);
    EXPECT_EQ(context.array.data, nullptr);

    // Bound: written back, used count set, owned storage freed.
    LabeledArray_PushBack(context.array, 5);
    BindingArrayOut bound{managed, 2, 1, 0};
    context.out = &bound;
    BindingArray_Finish(&context);
    EXPECT_EQ(bound.size, 1);
    EXPECT_EQ(managed[0], 5);
    EXPECT_EQ(context.array.data, nullptr);
}

struct Hit36 {
    uint32_t words[9];
};
static_assert(sizeof(Hit36) == 36);

// What the engine operation does with the list lent to it.
enum class Fill {
    Append,    // append `results - count` records (growing into owned storage past the length)
    Rebuild,   // build `results` new records in storage of its own
    Truncate,  // rewrite the first `results` records where they are
    View,      // point the array at engine storage of `results` records
};

struct ListCase {
    const char* name;
    int32_t length, count;  // the script's list on entry
    Fill fill;
    int32_t results;
    int32_t status;        // expected status after the end routine
    bool elementsKept;     // elements still the script storage
    bool freedAtEnd;       // the array owned storage that the end routine freed
};

// Begin, fill, end over a 36-byte list: the five statuses, where the results
// lie and who owns them.
TEST_F(WriteBackTest, ListBufferEndsWithTheStatusOfWhereResultsLie) {
    const ListCase cases[] = {
        {"rebuilt in owned storage", 3, 3, Fill::Rebuild, 7, kBindingArrayAdopted, false, false},
        {"rebuilt, fits again", 3, 3, Fill::Rebuild, 2, kBindingArrayCopied, true, true},
        {"grown into owned storage", 3, 3, Fill::Append, 7, kBindingArrayAdopted, false, false},
        {"rewritten in place", 8, 3, Fill::Append, 5, kBindingArrayCopied, true, false},
        {"count past length, two left", 2, 5, Fill::Truncate, 2, 1, true, true},
        {"count past length, four left", 2, 5, Fill::Truncate, 4, kBindingArrayAdopted, false, false},
        {"empty result", 4, 4, Fill::Truncate, 0, kBindingArrayEmpty, true, false},
        {"empty result from owned", 2, 5, Fill::Truncate, 0, kBindingArrayEmpty, true, true},
        {"engine storage", 2, 0, Fill::View, 6, kBindingArrayNative, false, false},
        {"engine storage that fits", 8, 0, Fill::View, 6, kBindingArrayCopied, true, false},
    };
    Hit36 engine[6] = {};
    for (uint32_t i = 0; i < 6; ++i) engine[i].words[0] = 500 + i;
    for (const ListCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::span<Hit36> storage = runtime.KeepElements<Hit36>(c.length + 1);
        for (int32_t i = 0; i < c.length; ++i) storage[i].words[0] = 10 + i;
        storage[c.length].words[0] = 0xFEEDu;  // past the script storage: never written
        ManagedListBuffer list{storage.data(), c.length, 0, c.count};
        BindingArray<Hit36> binding{};
        binding.out = &list;
        BindingArray_BeginWrite(&binding, list.data, list.length, list.size);
        list.status = 1;
        ASSERT_EQ(binding.array.count, static_cast<uint64_t>(c.count));
        ASSERT_EQ(binding.array.label, 1);
        if (c.count > c.length) {
            ASSERT_FALSE(binding.array.IsBorrowed());
            ASSERT_EQ(binding.array.Capacity(), static_cast<uint64_t>(c.count));
            for (int32_t i = 0; i < c.length; ++i) ASSERT_EQ(binding.array.data[i].words[0], 10u + i);
        }
        const bool ownedBefore = !binding.array.IsBorrowed();
        if (c.fill == Fill::Append) {
            for (int32_t i = c.count; i < c.results; ++i) {
                Hit36 hit{};
                hit.words[0] = 10 + i;
                LabeledArray_PushBack(binding.array, hit);
            }
        } else if (c.fill == Fill::Rebuild) {
            binding.array.count = 0;
            LabeledArray_SetCapacity(binding.array, 8);
            for (int32_t i = 0; i < c.results; ++i) {
                Hit36 hit{};
                hit.words[0] = 10 + i;
                LabeledArray_PushBack(binding.array, hit);
            }
        } else if (c.fill == Fill::Truncate) {
            binding.array.count = c.results;
            for (int32_t i = 0; i < c.results; ++i) binding.array.data[i].words[0] = 10 + i;
        } else {
            binding.array.data = engine;
            binding.array.count = c.results;
            binding.array.capacityWord = 2 * 6 + 1;
        }
        void* resultStorage = binding.array.data;
        const bool ownedAfterFill = !binding.array.IsBorrowed();
        BindingArray_EndWrite(&binding);

        EXPECT_EQ(list.status, c.status);
        EXPECT_EQ(list.length, c.results);
        EXPECT_EQ(list.size, c.results);
        EXPECT_EQ(storage[c.length].words[0], 0xFEEDu);
        EXPECT_EQ(list.data == storage.data(), c.elementsKept);
        const uint32_t first = c.fill == Fill::View ? 500 : 10;
        const Hit36* seen = static_cast<const Hit36*>(list.data);
        if (c.status == kBindingArrayAdopted) {
            auto* holder = static_cast<LabeledBlob*>(list.data);
            EXPECT_EQ(holder->data, resultStorage);
            EXPECT_EQ(holder->third, 0u);
            EXPECT_EQ(holder->label, 1);
            EXPECT_TRUE(binding.array.IsBorrowed()) << "the holder owns the storage now";
            EXPECT_EQ(binding.array.data, resultStorage) << "not freed";
            seen = static_cast<const Hit36*>(holder->data);
        }
        if (c.status != kBindingArrayEmpty) {
            for (int32_t i = 0; i < c.results; ++i) EXPECT_EQ(seen[i].words[0], first + i);
        }
        if (c.freedAtEnd) {
            EXPECT_TRUE(ownedBefore || ownedAfterFill);
            EXPECT_EQ(binding.array.data, nullptr);
        }
        if (c.status == kBindingArrayAdopted) LabeledBlob_Release(static_cast<LabeledBlob*>(list.data));
    }
}

// A list never bound (status still 0 at the end) keeps every field; storage
// the begin routine allocated is still released. Negative lengths and counts
// are refused before anything is allocated.
TEST_F(WriteBackTest, UnboundAndNegativeListBuffers) {
    Hit36 items[2] = {};
    ManagedListBuffer list{items, 2, 0, 5};
    BindingArray<Hit36> binding{};
    binding.out = &list;
    BindingArray_BeginWrite(&binding, list.data, list.length, list.size);
    ASSERT_FALSE(binding.array.IsBorrowed());
    BindingArray_EndWrite(&binding);
    EXPECT_EQ(list.data, static_cast<void*>(items));
    EXPECT_EQ(list.length, 2);
    EXPECT_EQ(list.status, 0);
    EXPECT_EQ(list.size, 5);
    EXPECT_EQ(binding.array.data, nullptr);

    for (auto [length, count] : {std::pair{-1, 0}, std::pair{2, -1}, std::pair{INT32_MIN, INT32_MIN}}) {
        BindingArray<Hit36> refused{};
        EXPECT_THROW(BindingArray_BeginWrite(&refused, items, length, count), ScriptUnwind);
        EXPECT_EQ(refused.array.data, nullptr);
        EXPECT_EQ(refused.written, 0);
    }
    // Elements null with a length: an empty view, so the results go to owned
    // storage and are handed over, never copied to null.
    ManagedListBuffer noElements{nullptr, 4, 0, 0};
    BindingArray<Hit36> bound{};
    bound.out = &noElements;
    BindingArray_BeginWrite(&bound, noElements.data, noElements.length, noElements.size);
    noElements.status = 1;
    LabeledArray_PushBack(bound.array, Hit36{});
    BindingArray_EndWrite(&bound);
    EXPECT_EQ(noElements.status, kBindingArrayAdopted);
    LabeledBlob_Release(static_cast<LabeledBlob*>(noElements.data));
}

struct Record24 {
    uint32_t words[6];
};

// The 24- and 64-byte forms are the same routines.
TEST_F(WriteBackTest, ListForms24And64) {
    Record24 small[1] = {};
    ManagedListBuffer list{small, 1, 0, 0};
    BindingArray<Record24> binding{};
    binding.out = &list;
    BindingArray_BeginWrite24(&binding, list.data, list.length, list.size);
    list.status = 1;
    LabeledArray_PushBack(binding.array, Record24{{1}});
    LabeledArray_PushBack(binding.array, Record24{{2}});
    BindingArray_EndWrite(&binding);
    ASSERT_EQ(list.status, kBindingArrayAdopted);
    EXPECT_EQ(list.size, 2);
    LabeledBlob_Release(static_cast<LabeledBlob*>(list.data));

    struct Record64 {
        uint32_t words[16];
    };
    Record64 samples[4] = {};
    ManagedListBuffer sampleList{samples, 4, 0, 0};
    BindingArray<Record64> sampleBinding{};
    sampleBinding.out = &sampleList;
    BindingArray_Update64(&sampleBinding, sampleList.data, sampleList.length, 0);
    sampleList.status = 1;
    LabeledArray_PushBack(sampleBinding.array, Record64{{9}});
    BindingArray_EndWrite64(&sampleBinding);
    EXPECT_EQ(sampleList.status, kBindingArrayCopied);
    EXPECT_EQ(sampleList.size, 1);
    EXPECT_EQ(samples[0].words[0], 9u);
}

// Setting the capacity of a borrowed, empty array to 0 gives {null, capacity
// word 0}; the 24-byte allocation step gives null for 0 elements.
TEST_F(WriteBackTest, SetCapacityAndAllocateForms) {
    Hit36 lent[1] = {};
    LabeledArray<Hit36> view;
    LabeledArray_Init(view, 1);
    view.data = lent;
    view.capacityWord = 1;
    // Called through a pointer: inlined, the compiler cannot see that the
    // empty view copies nothing into the null storage.
    void (*volatile realloc36)(LabeledArray<Hit36>*, uint64_t) = &LabeledArray_Realloc36_2<Hit36>;
    realloc36(&view, 0);
    EXPECT_EQ(view.data, nullptr);
    EXPECT_EQ(view.capacityWord, 0u);

    const MemoryLabel allocator = 1;
    EXPECT_EQ(LabelAllocator_Allocate24<Record24>(&allocator, 0), nullptr);
    Record24* three = LabelAllocator_Allocate24<Record24>(&allocator, 3);
    ASSERT_NE(three, nullptr);
    three[2].words[5] = 1;
    MemoryLabel_Release(three, allocator, __FILE__, __LINE__);

    LabeledArray<Record24> records;
    LabeledArray_Init(records, 1);
    LabeledArray_Realloc24A4_Thunk(&records, 4);
    EXPECT_EQ(records.Capacity(), 4u);
    EXPECT_FALSE(records.IsBorrowed());
    LabeledArray_FreeAndReset(records);
}

TEST_F(WriteBackTest, RandomCountsNeverWritePastTheRecord) {
    std::mt19937 random(1234);
    for (int round = 0; round < 200; ++round) {
        const uint32_t managedLength = random() % 6;
        const uint32_t count = random() % 9;
        std::span<Hit44> managed = runtime.KeepElements<Hit44>(managedLength + 1);
        std::memset(managed.data(), 0xAB, managed.size() * sizeof(Hit44));
        LabeledArray<Hit44> source = Owned(count);
        BindingArrayOut out{managedLength != 0 ? managed.data() : nullptr,
                            static_cast<int32_t>(managedLength), 0, 0};
        ScriptObject* result = nullptr;
        BindingArray_EndWrite44(&result, &source, &out);
        EXPECT_EQ(out.length, static_cast<int32_t>(count));
        const auto* guard = reinterpret_cast<const uint8_t*>(&managed[managedLength]);
        for (size_t i = 0; i < sizeof(Hit44); ++i) ASSERT_EQ(guard[i], 0xAB) << round;
        if (out.status == kBindingArrayAdopted) LabeledBlob_Release(static_cast<LabeledBlob*>(out.data));
        LabeledArray_Free(source);
    }
}

TEST_F(WriteBackTest, NativeToManagedStoreWrapsEveryObject) {
    EngineObject a(1), b(1);
    LabeledArray<EngineObject*> objects;
    LabeledArray_Init(objects, 1);
    LabeledArray_PushBack(objects, &a);
    LabeledArray_PushBack(objects, static_cast<EngineObject*>(nullptr));
    LabeledArray_PushBack(objects, &b);
    LabeledArray_PushBack(objects, &a);
    ScriptObject* slot = reinterpret_cast<ScriptObject*>(0x1);
    EXPECT_EQ(NativeToManaged_Store(&slot, &objects), &slot);
    ASSERT_NE(slot, nullptr);
    EXPECT_EQ(ManagedArray_CheckedLength(slot, 0), 4u);
    ScriptObject* first = StandInRuntime::Element<ScriptObject*>(slot, 0);
    EXPECT_EQ(ManagedToNativeObject(first), &a);
    EXPECT_EQ(StandInRuntime::Element<ScriptObject*>(slot, 1), nullptr);
    EXPECT_EQ(ManagedToNativeObject(StandInRuntime::Element<ScriptObject*>(slot, 2)), &b);
    EXPECT_EQ(StandInRuntime::Element<ScriptObject*>(slot, 3), first);
    LabeledArray_Free(objects);
}

}  // namespace
}  // namespace orrery

namespace orrery {
namespace {


LabeledArray<Hit36> Hits36(uint32_t count) { return Owned<Hit36>(count, 7); }

// The out-record hand-over with its guards: borrowed storage is pointed at
// and not freed, a record without data is never copied into whatever length
// it claims, and a negative old length is refused before anything changes.
TEST(OutArrayWriteBackTest, BorrowedStorageNullDataAndNegativeLengths) {
    StandInRuntime runtime;
    Hit36 lent[3] = {};
    LabeledArray<Hit36> borrowed;
    LabeledArray_Init(borrowed, 1);
    borrowed.data = lent;
    borrowed.count = 3;
    borrowed.capacityWord = 3 * 2 + 1;
    Hit36* scriptBuffer = runtime.KeepElements<Hit36>(1).data();
    ScriptOutArray record{scriptBuffer, 1, 0};
    OutArrayWriteBack(&borrowed, &record);
    EXPECT_EQ(record.length, 3);
    EXPECT_EQ(record.status, kBindingArrayNative);
    EXPECT_EQ(record.data, lent);

    LabeledArray<Hit36> owned = Hits36(2);
    ScriptOutArray noData{nullptr, 50, 0};
    OutArrayWriteBack(&owned, &noData);
    EXPECT_EQ(noData.length, 2);
    EXPECT_EQ(noData.status, kBindingArrayAdopted);
    ASSERT_NE(noData.data, nullptr);
    auto* blob = static_cast<LabeledBlob*>(noData.data);
    EXPECT_EQ(static_cast<Hit36*>(blob->data)[1].words[0], 8u);
    LabeledBlob_Release(blob);

    // A huge old length compares as unsigned and takes a copy in place.
    std::span<Hit36> big = runtime.KeepElements<Hit36>(4);
    LabeledArray<Hit36> two = Hits36(2);
    ScriptOutArray huge{big.data(), INT32_MAX, 9};
    OutArrayWriteBack(&two, &huge);
    EXPECT_EQ(huge.length, 2);
    EXPECT_EQ(huge.status, kBindingArrayCopied);
    EXPECT_EQ(big[1].words[0], 8u);
}

int32_t WriteBackNegative(ScriptOutArray* record) {
    LabeledArray<Hit36> hits = Hits36(2);
    OutArrayWriteBack(&hits, record);
    return 1;
}

TEST(OutArrayWriteBackTest, NegativeOldLengthIsRefusedAndTheRecordKept) {
    StandInRuntime runtime;
    ScriptRuntimeApi_RegisterInternalCall("Orrery.Test::WriteBackNegative",
                                          reinterpret_cast<void*>(&WriteBackNegative));
    ScriptOutArray record{nullptr, -5, 0};
    auto raised = runtime.CallInternal<int32_t>("Orrery.Test::WriteBackNegative", &record);
    ASSERT_NE(raised.exception, nullptr);
    EXPECT_EQ(record.length, -5);
    EXPECT_EQ(record.status, 0);
    EXPECT_EQ(record.data, nullptr);
}

}  // namespace
}  // namespace orrery
