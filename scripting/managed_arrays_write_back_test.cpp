#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "objects/identity/engine_object.h"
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

// A list's storage bound for appending: appends that fit stay in the
// managed buffer; more move to owned storage, handed over with status 3;
// status 0 writes nothing.
TEST_F(WriteBackTest, AppendedListsGoBackInPlaceOrHandedOver) {
    Hit36 items[4] = {};
    items[0].words[0] = 7;
    BindingArrayOut list{items, 1, 1, 1};
    BindingArray<Hit36> binding{{}, 0, &list};
    BindingArray_BeginWrite(&binding, items, 1, 4);
    EXPECT_TRUE(binding.array.IsBorrowed());
    Hit36 hit{};
    hit.words[0] = 8;
    LabeledArray_PushBack(binding.array, hit);
    BindingArray_EndWrite(&binding);
    EXPECT_EQ(list.data, static_cast<void*>(items));
    EXPECT_EQ(list.length, 2);
    EXPECT_EQ(list.size, 2);
    EXPECT_EQ(list.status, kBindingArrayCopied);
    EXPECT_EQ(items[1].words[0], 8u);

    BindingArrayOut full{items, 4, 1, 4};
    binding.out = &full;
    BindingArray_BeginWrite(&binding, items, 4, 4);
    LabeledArray_PushBack(binding.array, hit);
    BindingArray_EndWrite(&binding);
    ASSERT_EQ(full.status, kBindingArrayAdopted);
    EXPECT_EQ(full.size, 5);
    auto* blob = static_cast<LabeledBlob*>(full.data);
    EXPECT_EQ(static_cast<const Hit36*>(blob->data)[4].words[0], 8u);
    LabeledBlob_Release(blob);

    BindingArrayOut unbound{items, 4, 0, 4};
    binding.out = &unbound;
    BindingArray_BeginWrite(&binding, items, 0, 4);
    LabeledArray_PushBack(binding.array, hit);
    BindingArray_EndWrite(&binding);
    EXPECT_EQ(unbound.length, 4);
    EXPECT_EQ(unbound.size, 4);
    EXPECT_EQ(items[0].words[0], 8u) << "appended into the buffer, not written back";

    EXPECT_THROW(BindingArray_BeginWrite(&binding, items, 5, 4), ScriptUnwind);
}

TEST_F(WriteBackTest, RandomCountsNeverWritePastTheRecord) {
    std::mt19937 random(1234);
    for (int round = 0; round < 200; ++round) {
        const uint32_t managedLength = random() % 6;
        const uint32_t count = random() % 9;
        std::vector<Hit44> managed(managedLength + 1);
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
    Hit36 scriptBuffer[1] = {};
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
    std::vector<Hit36> big(4);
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
