/*
 * Checks how array data crosses between managed script objects and native labelled arrays, in both
 * directions. A binding first views the managed buffer or grows into storage of its own, native
 * code then writes to it, and a finishing call reports through a status how the receiver must pick
 * up the result. Further tests cover views, managed lists, object arrays and key texts. Ownership
 * is checked by reading a label's block count before an operation and comparing it afterwards. Bad
 * lengths and null lists are expected to raise ScriptUnwind, or a managed exception when the call
 * goes through the runtime.
 */
#include "scripting/managed_arrays.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <vector>

#include "scripting/runtime/script_runtime.h"
#include "services/memory/allocator_hub.h"

namespace orrery {
namespace {

// The tests allocate the storage they count under this label, so a change in its block count can
// be traced to the array being tested.
constexpr MemoryLabel kNativeLabel = 77;

// The fixture does not reset the allocator's statistics, so compare this with an earlier reading
// and not with zero.
int64_t NativeBlocks() { return AllocatorHub_LabelStats(kNativeLabel).blocks; }

// Sixteen bytes, chosen against the four of int32_t: binding an int32 array to a target of this
// type must fail on element size.
struct Record16 {
    int32_t a, b, c, d;
};

// googletest builds a new fixture for each test, so the runtime starts fresh. The allocator counts
// and the converter globals further down are outside it and carry over.
class ManagedArrayTest : public ::testing::Test {
protected:
    // A raw byte copy is enough because int32 elements hold no references, which would have to go
    // through ScriptSlot_Store. Four values copy 16 bytes.
    ScriptObject* IntArray(std::initializer_list<int32_t> values) {
        ScriptObject* array = runtime.NewArray(runtime.int32Class(), static_cast<uint32_t>(values.size()));
        std::memcpy(ScriptArray_Data(array), values.begin(), values.size() * sizeof(int32_t));
        return array;
    }
    // Rewrites the length field alone and leaves the storage as it was. An array of four can thus
    // claim five elements, or a negative number, to test the checks made on binding.
    static void SetLength(ScriptObject* array, int32_t length) {
        *reinterpret_cast<int32_t*>(reinterpret_cast<char*>(array) + kScriptArrayLengthOffset) = length;
    }
    // The result owns its storage under kNativeLabel, so the caller must free it or pass it to a
    // call that does. An empty list pushes nothing and leaves the count at 0.
    LabeledArray<int32_t> Owned(std::initializer_list<int32_t> values) {
        LabeledArray<int32_t> array;
        LabeledArray_Init(array, kNativeLabel);
        for (int32_t v : values) LabeledArray_PushBack(array, v);
        return array;
    }
    StandInRuntime runtime;
};

// An entry point with an in/out array: fills count squares into it, growing
// past the managed buffer when asked to.
void SquaresEntryPoint(BindingArrayOut* values, int32_t count) {
    BindingArray<int32_t> binding{};
    // Must come before the writes: it makes room for count elements. With a managed length of 4, a
    // count of 2 leaves the binding on the managed buffer, while 7 moves it to larger owned
    // storage.
    BindingArray_Update(&binding, values->data, values->length, count);
    for (int32_t i = 0; i < count; ++i) binding.array[i] = i * i;
    // The finishing call reports data, length and status through this pointer, so it has to be set
    // first.
    binding.out = values;
    BindingArray_Finish(&binding);
}

TEST_F(ManagedArrayTest, ArrayParametersRoundTripThroughTheRuntime) {
    ScriptRuntimeApi_RegisterInternalCall("Orrery.Math::Squares",
                                          reinterpret_cast<void*>(&SquaresEntryPoint));
    struct Case {
        int32_t count;
        int32_t status;
    };
    // The expected status follows from comparing count with the four managed elements: 4 is equal
    // and stays 0, 2 is shorter and copied, 7 is longer and adopted, 0 is empty.
    const Case cases[] = {
        {4, 0}, {2, kBindingArrayCopied}, {7, kBindingArrayAdopted}, {0, kBindingArrayEmpty}};
    for (const Case& c : cases) {
        const int64_t before = AllocatorHub_LabelStats(kBindingTempLabel).blocks;
        ScriptObject* array = IntArray({9, 9, 9, 9});
        BindingArrayOut out = {ScriptArray_Data(array), ScriptArray_RawLength(array), 0, 0};
        auto call = runtime.CallInternal<void>("Orrery.Math::Squares", &out, c.count);
        ASSERT_EQ(call.exception, nullptr);
        EXPECT_EQ(out.status, c.status) << c.count;
        // Turns the status back into a managed array, which need not be the one passed in. For
        // count 7 it has to build one of seven elements and release the adopted storage, or the
        // block count below would not return to its start.
        ScriptObject* result = runtime.ReceiveArray(array, runtime.int32Class(), &out);
        ASSERT_EQ(ScriptArray_RawLength(result), c.count);
        for (int32_t i = 0; i < c.count; ++i) EXPECT_EQ(StandInRuntime::Element<int32_t>(result, i), i * i);
        EXPECT_EQ(AllocatorHub_LabelStats(kBindingTempLabel).blocks, before)
            << c.count;  // nothing left behind
    }
    // The negative length raises inside the entry point. CallInternal catches that and returns it
    // as a managed exception, so nothing is thrown into the test.
    BindingArrayOut bad = {nullptr, -3, 0, 0};
    auto raised = runtime.CallInternal<void>("Orrery.Math::Squares", &bad, int32_t{2});
    ASSERT_NE(raised.exception, nullptr);
    EXPECT_EQ(StandInRuntime::ExceptionMessage(raised.exception), "Array argument: length -3 is negative");
}

TEST_F(ManagedArrayTest, ViewsBorrowTheRuntimeBuffer) {
    int32_t buffer[3] = {1, 2, 3};
    const ScriptArraySpan span = {buffer, 3};
    LabeledArray<int32_t> target;
    LabeledArray_InitView(&span, &target);
    EXPECT_EQ(target.data, buffer);
    EXPECT_EQ(target.count, 3u);
    EXPECT_EQ(target.label, 1);
    EXPECT_EQ(target.capacityWord, 7u);
    // The buffer is on the stack, so a view that did not know it was borrowed would pass memory to
    // the allocator that never came from it.
    LabeledArray_Free(target);
    EXPECT_EQ(buffer[2], 3);  // the view freed nothing

    const ScriptArraySpan bad = {buffer, -2};
    EXPECT_THROW(LabeledArray_InitView(&bad, &target), ScriptUnwind);
}

TEST_F(ManagedArrayTest, UpdateKeepsTheManagedBufferUntilMoreIsNeeded) {
    int32_t managed[4] = {1, 2, 3, 4};
    BindingArray<int32_t> binding{};
    // Three of the four elements are wanted, so the binding stays a view of the managed buffer
    // with its count cut to 3.
    BindingArray_Update(&binding, managed, 4, 3);
    EXPECT_EQ(binding.array.data, managed);
    EXPECT_EQ(binding.array.count, 3u);
    EXPECT_EQ(binding.written, 1);
    EXPECT_TRUE(binding.array.IsBorrowed());

    // Six do not fit in four. The binding moves to owned storage, carries over 1 to 4 and zeroes
    // the two new elements, which is why data[3] is 4 and data[5] is 0.
    BindingArray_Update(&binding, managed, 4, 6);
    EXPECT_NE(binding.array.data, managed);
    EXPECT_FALSE(binding.array.IsBorrowed());
    EXPECT_EQ(binding.array.count, 6u);
    EXPECT_EQ(binding.array.data[3], 4);
    EXPECT_EQ(binding.array.data[5], 0);
    // Needed only after the second update, as the first left nothing owned.
    LabeledArray_FreeAndReset(binding.array);
    EXPECT_THROW(BindingArray_Update(&binding, managed, -1, 2), ScriptUnwind);
}

TEST_F(ManagedArrayTest, WriteBackStatusCodes) {
    int32_t managed[5] = {9, 9, 9, 9, 9};

    // Empty: status 4, length 0, data unchanged.
    LabeledArray<int32_t> empty = Owned({});
    // EndWrite overwrites this record, so it is filled in again before each case, with status 0
    // and the managed length at entry.
    BindingArrayOut out = {managed, 5, 0, 0};
    BindingArray_EndWrite(&empty, &out, 0);
    EXPECT_EQ(out.status, kBindingArrayEmpty);
    EXPECT_EQ(out.length, 0);
    EXPECT_EQ(out.data, managed);

    // Shorter into a larger buffer: copied, status 1.
    LabeledArray<int32_t> shorter = Owned({1, 2});
    out = {managed, 5, 0, 0};
    BindingArray_EndWrite(&shorter, &out, 0);
    EXPECT_EQ(out.status, kBindingArrayCopied);
    EXPECT_EQ(out.length, 2);
    EXPECT_EQ(managed[0], 1);
    EXPECT_EQ(managed[1], 2);
    // Only the two elements given are copied; the tail keeps its 9s, and the receiver learns from
    // length where the valid part ends.
    EXPECT_EQ(managed[2], 9);

    // Equal length: copied, status untouched.
    LabeledArray<int32_t> equal = Owned({5, 6, 7, 8, 0});
    out = {managed, 5, 0, 0};
    BindingArray_EndWrite(&equal, &out, 0);
    // Zero tells the receiver that the managed array already holds the whole result at the right
    // length.
    EXPECT_EQ(out.status, 0);
    EXPECT_EQ(managed[3], 8);

    // Longer and borrowed: data points at the native elements, status 2.
    int32_t other[6] = {1, 2, 3, 4, 5, 6};
    LabeledArray<int32_t> borrowed;
    LabeledArray_Init(borrowed, kNativeLabel);
    // Six elements exceed the managed five, and borrowed storage cannot be given away. The record
    // is therefore pointed at it and the native side stays the owner.
    LabeledArray_AssignView(borrowed, other, other + 6);
    out = {managed, 5, 0, 0};
    BindingArray_EndWrite(&borrowed, &out, 0);
    EXPECT_EQ(out.status, kBindingArrayNative);
    EXPECT_EQ(out.data, other);
    EXPECT_EQ(out.length, 6);

    // A negative entry length is raised before anything changes.
    out = {managed, -1, 0, 0};
    // The source can be used again here because EndWrite does not release it, unlike
    // BindingArray_Finish.
    EXPECT_THROW(BindingArray_EndWrite(&shorter, &out, 0), ScriptUnwind);
    EXPECT_EQ(out.length, -1);
    EXPECT_EQ(out.status, 0);

    LabeledArray_FreeAndReset(empty);
    LabeledArray_FreeAndReset(shorter);
    LabeledArray_FreeAndReset(equal);
}

TEST_F(ManagedArrayTest, LongerOwnedArraysAreHandedOverInABlob) {
    int32_t managed[2] = {0, 0};
    const int64_t before = NativeBlocks();
    BindingArray<int32_t> binding{};
    binding.array = Owned({1, 2, 3, 4, 5});
    // Set by hand because no update ran here; BindingArray_Update otherwise sets it.
    binding.written = 1;
    BindingArrayOut out = {managed, 2, 0, 0};
    binding.out = &out;
    // Taken before the finish, to prove that the elements are handed over in place and not copied.
    int32_t* storage = binding.array.data;
    BindingArray_Finish(&binding);
    EXPECT_EQ(out.status, kBindingArrayAdopted);
    EXPECT_EQ(out.length, 5);
    // For an adopted result, data points to a blob record and not to the elements. The receiver
    // must go through blob->data and later release the blob.
    auto* blob = static_cast<LabeledBlob*>(out.data);
    EXPECT_EQ(blob->data, storage);
    EXPECT_EQ(blob->label, kNativeLabel);
    EXPECT_TRUE(binding.array.IsBorrowed());
    // The finishing release freed nothing: the storage lives on in the blob.
    EXPECT_EQ(NativeBlocks(), before + 1);
    EXPECT_EQ(static_cast<int32_t*>(blob->data)[4], 5);
    // Releasing the blob also gives back the element storage, the one block still counted above
    // the starting value.
    LabeledBlob_Release(blob);
    EXPECT_EQ(NativeBlocks(), before);
}

TEST_F(ManagedArrayTest, LeadingOutPointerFinishHonoursStatusZero) {
    int32_t managed[4] = {};
    const int64_t before = NativeBlocks();
    // In this form a status of 0 on entry means that no write-back is wanted. The size of -1 is a
    // marker that would show an unwanted write.
    BindingArrayOut out = {managed, 4, 0, -1};
    BindingArrayB<int32_t> binding{&out, Owned({1, 2}), 1};
    BindingArray_FinishB(&binding);
    EXPECT_EQ(managed[0], 0);  // nothing written back
    EXPECT_EQ(out.size, -1);
    EXPECT_EQ(NativeBlocks(), before);  // owned storage released all the same

    // A nonzero status on entry lets the write-back run. Three elements go into a buffer of four,
    // so size becomes 3 and the 7 is replaced by the copied status.
    out = {managed, 4, 7, -1};
    BindingArrayB<int32_t> second{&out, Owned({3, 4, 5}), 1};
    BindingArray_FinishB(&second);
    EXPECT_EQ(managed[2], 5);
    EXPECT_EQ(out.size, 3);
    EXPECT_EQ(out.status, kBindingArrayCopied);
    EXPECT_EQ(NativeBlocks(), before);
}

TEST_F(ManagedArrayTest, BindingMakesAViewOfTheManagedElements) {
    ScriptObject* array = IntArray({4, 5, 6, 7});
    LabeledArray<int32_t> target = Owned({1});
    // Read while the target still owns its single-element block, so that binding, which drops that
    // block, shows as one fewer.
    const int64_t before = NativeBlocks();
    ManagedArray_BindNative(&target, &array);
    EXPECT_EQ(NativeBlocks(), before - 1);  // the target's own storage went
    EXPECT_EQ(reinterpret_cast<char*>(target.data), ScriptArray_Data(array));
    EXPECT_EQ(target.count, 4u);
    target[1] = 50;  // written in place
    EXPECT_EQ(StandInRuntime::Element<int32_t>(array, 1), 50);
    // A view has no spare room of its own, so adding a fifth element moves the four viewed ones to
    // native storage. From here on, writes no longer reach the managed array, and the target has
    // to be freed.
    LabeledArray_PushBack(target, 8);  // first growth copies into owned storage
    EXPECT_NE(reinterpret_cast<char*>(target.data), ScriptArray_Data(array));
    LabeledArray_FreeAndReset(target);

    // A null array is accepted and gives an empty target, unlike the malformed arrays below, which
    // raise.
    ScriptObject* none = nullptr;
    ManagedArray_BindNative(&target, &none);
    EXPECT_EQ(target.count, 0u);

    LabeledArray<Record16> records;
    EXPECT_THROW(ManagedArray_BindNative(&records, &array), ScriptUnwind);  // 4-byte elements
    // The header now claims five elements over storage for four, so the length has to be checked
    // against what was really allocated.
    SetLength(array, 5);
    EXPECT_THROW(ManagedArray_BindNative(&target, &array), ScriptUnwind);  // longer than its storage
    SetLength(array, -4);
    EXPECT_THROW(ManagedArray_BindNative(&target, &array), ScriptUnwind);
}

TEST_F(ManagedArrayTest, ListAssignmentZeroesStaleItemsAndBumpsTheVersion) {
    ScriptObject* list = runtime.Keep(runtime.NewObject(runtime.listClass()));
    char* base = reinterpret_cast<char*>(list);
    auto& size = *reinterpret_cast<int32_t*>(base + kManagedListSizeOffset);
    auto& version = *reinterpret_cast<int32_t*>(base + kManagedListVersionOffset);
    // Reads the field afresh at each call, since an assignment may replace the items array.
    auto items = [&] { return *reinterpret_cast<ScriptObject**>(base + kManagedListItemsOffset); };

    LabeledArray<int32_t> five = Owned({1, 2, 3, 4, 5});
    // The new list has no room for five, so an items array of exactly that length is made and the
    // version goes from 0 to 1.
    ManagedList_AssignFromArray(list, runtime.int32Class(), &five);
    ASSERT_NE(items(), nullptr);
    EXPECT_EQ(ScriptArray_RawLength(items()), 5);
    EXPECT_EQ(size, 5);
    EXPECT_EQ(version, 1);

    ScriptObject* firstItems = items();
    LabeledArray<int32_t> two = Owned({8, 9});
    // Two elements fit in the five already there, so the array is reused. Slots 2 to 4 held 3, 4
    // and 5 and must be zeroed, as they now lie beyond size.
    ManagedList_AssignFromArray(list, runtime.int32Class(), &two);
    EXPECT_EQ(items(), firstItems);
    EXPECT_EQ(size, 2);
    EXPECT_EQ(version, 2);
    EXPECT_EQ(StandInRuntime::Element<int32_t>(firstItems, 1), 9);
    for (int i = 2; i < 5; ++i) EXPECT_EQ(StandInRuntime::Element<int32_t>(firstItems, i), 0) << i;

    // A size larger than the items really hold is never zeroed past them.
    size = 1000;
    // The source is copied and not consumed, so the same array can be assigned again.
    ManagedList_AssignFromArray(list, runtime.int32Class(), &two);
    EXPECT_EQ(size, 2);
    EXPECT_TRUE(runtime.UnbarrieredReferenceSlots().empty());

    EXPECT_THROW(ManagedList_AssignFromArray(nullptr, runtime.int32Class(), &two), ScriptUnwind);
    LabeledArray_FreeAndReset(five);
    LabeledArray_FreeAndReset(two);
}

TEST_F(ManagedArrayTest, ObjectArraysToNativePointers) {
    int engineA = 0;
    int engineB = 0;
    // The conversions read the native pointer from the wrapper's first field, so that is where it
    // is put.
    auto wrap = [&](void* native) {
        ScriptObject* wrapper = runtime.NewObject(runtime.engineObjectClass());
        *static_cast<void**>(ScriptObject_FirstField(wrapper)) = native;
        return wrapper;
    };
    ScriptObject* array = runtime.Keep(runtime.NewArray(runtime.engineObjectClass(), 2));
    ScriptSlot_Store(ScriptArray_ReferenceSlot(array, 0), wrap(&engineA));
    ScriptSlot_Store(ScriptArray_ReferenceSlot(array, 1), wrap(&engineB));

    LabeledArray<void*> pointers;
    ScriptError error{};
    ManagedObjectArray_ToNativePointersValidated(&pointers, &array, &error);
    EXPECT_FALSE(ScriptError_IsPending(error));
    ASSERT_EQ(pointers.count, 2u);
    EXPECT_EQ(pointers[0], &engineA);
    EXPECT_EQ(pointers[1], &engineB);

    // The number of ids sets how many elements are converted. Two match the array, while a third,
    // added later, would read past its end and raises instead.
    ObjectArrayBinding binding{array, {}};
    LabeledArray_Init(binding.ids, kNativeLabel);
    LabeledArray_PushBack(binding.ids, 10);
    LabeledArray_PushBack(binding.ids, 12);
    LabeledArray<void*> unchecked;
    // Returns its target, and reports trouble by throwing where the validated form fills in a
    // ScriptError.
    EXPECT_EQ(ManagedObjectArray_ToNativePointers(&binding, &unchecked), &unchecked);
    EXPECT_EQ(unchecked[1], &engineB);
    LabeledArray_FreeAndReset(unchecked);
    LabeledArray_PushBack(binding.ids, 14);  // more ids than elements
    EXPECT_THROW(ManagedObjectArray_ToNativePointers(&binding, &unchecked), ScriptUnwind);
    LabeledArray_FreeAndReset(binding.ids);

    // A null element, or one of the wrong class, stops the conversion with the error.
    struct Case {
        ScriptObject* second;
        const char* exceptionClass;
    };
    const Case cases[] = {{nullptr, "System.NullReferenceException"},
                          {runtime.Keep(runtime.NewString(u"text")), "System.ArgumentException"}};
    for (const Case& c : cases) {
        ScriptSlot_Store(ScriptArray_ReferenceSlot(array, 1), c.second);
        // A new error for each case, so that one left pending by the first cannot satisfy the
        // check in the second.
        ScriptError failed{};
        ManagedObjectArray_ToNativePointersValidated(&pointers, &array, &failed);
        ASSERT_TRUE(ScriptError_IsPending(failed));
        EXPECT_EQ(StandInRuntime::ClassName(failed.exception->klass), c.exceptionClass);
        // Conversion starts the target over and stops at the bad element. The valid element 0
        // stays, giving a count of 1 even though the target held two pointers before.
        ASSERT_EQ(pointers.count, 1u);
        EXPECT_EQ(pointers[0], &engineA);
    }
    LabeledArray_FreeAndReset(pointers);
    EXPECT_TRUE(runtime.UnbarrieredReferenceSlots().empty());
}

TEST_F(ManagedArrayTest, RuntimeObjectArraysToRuntimePointers) {
    ScriptObject* types = runtime.Keep(runtime.NewArray(runtime.typeClass(), 2));
    ScriptSlot_Store(ScriptArray_ReferenceSlot(types, 0), runtime.ReflectionObject(runtime.int32Class()));
    ScriptSlot_Store(ScriptArray_ReferenceSlot(types, 1), runtime.ReflectionObject(runtime.stringClass()));
    LabeledArray<void*> classes;
    ScriptError error{};
    // The elements are reflection objects, and the result holds the runtime classes they describe,
    // not pointers to the objects themselves.
    ManagedObjectArray_ToNativeValidated(&classes, &types, &error);
    ASSERT_EQ(classes.count, 2u);
    EXPECT_EQ(classes[0], runtime.int32Class());
    EXPECT_EQ(classes[1], runtime.stringClass());
    LabeledArray_FreeAndReset(classes);
}

// A map of the pass-manager form: an id and a pointer-sized value per bucket.
using IdValueMap = DenseHashMapU64<uint64_t>;

// The converter of the tests: the entry's value into the plain bytes, and the
// test's kept object as the element's reference.
ScriptObject* g_convertReference = nullptr;
// The converter is passed as a plain function with no context argument, so its state is global.
// Set the counter to zero before any call whose conversions are counted.
int g_convertCalls = 0;
// Expects the key in the first 8 bytes of the entry and the value in the next 8, and fills 16 of
// the element's 40 plain bytes. The reference goes through ScriptSlot_Store because the element
// lies inside a managed array.
void ConvertEntry(const void* entry, ManagedListElement48* element) {
    ++g_convertCalls;
    uint64_t key, value;
    std::memcpy(&key, entry, 8);
    std::memcpy(&value, static_cast<const char*>(entry) + 8, 8);
    std::memcpy(element->data, &key, 8);
    std::memcpy(element->data + 8, &value, 8);
    ScriptSlot_Store(&element->reference, g_convertReference);
}

TEST_F(ManagedArrayTest, ListsFromHashMapsTakeTheOccupiedBucketsInOrder) {
    ScriptClass* element = runtime.DefineValueType("Orrery", "Orrery", "Entry48", 48, 8);
    // Tells the runtime that the value type starts with a reference. Those 8 bytes and the 40
    // plain ones make up the 48 that the element layout requires.
    runtime.AddFieldAt(element, "reference", runtime.objectClass(), 0);
    ScriptObject* list = runtime.Keep(runtime.NewObject(runtime.listClass()));
    char* base = reinterpret_cast<char*>(list);
    auto& size = *reinterpret_cast<int32_t*>(base + kManagedListSizeOffset);
    auto& version = *reinterpret_cast<int32_t*>(base + kManagedListVersionOffset);
    auto items = [&] { return *reinterpret_cast<ScriptObject**>(base + kManagedListItemsOffset); };
    g_convertReference = runtime.Keep(runtime.NewObject(runtime.objectClass()));
    auto elementAt = [&](int i) { return reinterpret_cast<ManagedListElement48*>(ScriptArray_Data(items())) + i; };

    IdValueMap map(kNativeLabel);
    for (uint64_t id = 1; id <= 5; ++id) map.FindOrInsert(id * 1000, id);
    // Capacity 2: a new array of exactly the map's count.
    ScriptObject* small = runtime.NewArray(element, 2);
    ScriptSlot_Store(reinterpret_cast<ScriptObject**>(base + kManagedListItemsOffset), small);
    g_convertCalls = 0;
    ManagedList_AssignFromHashMap48(list, element, &map, &ConvertEntry);
    ASSERT_NE(items(), small);
    EXPECT_EQ(ScriptArray_RawLength(items()), 5);
    EXPECT_EQ(size, 5);
    EXPECT_EQ(version, 1);
    EXPECT_EQ(g_convertCalls, 5);
    std::vector<uint64_t> keys;
    for (int i = 0; i < 5; ++i) {
        uint64_t key;
        std::memcpy(&key, elementAt(i)->data, 8);
        keys.push_back(key);
        EXPECT_EQ(elementAt(i)->reference, g_convertReference);
    }
    // Bucket order, which deleted buckets do not disturb.
    std::vector<uint64_t> inBucketOrder;
    // The expected order is read from the table, since hashing need not keep the order in which
    // keys were inserted.
    for (const auto* b = map.buckets; b != map.End(); ++b)
        if (b->hash != kDenseHashEmpty && b->hash != kDenseHashDeleted) inBucketOrder.push_back(b->key);
    EXPECT_EQ(keys, inBucketOrder);
    // Erasing positions 1 and 3 leaves 0, 2 and 4, so the third element written later must carry
    // the key from position 4.
    map.Erase(inBucketOrder[1]);
    map.Erase(inBucketOrder[3]);

    // Capacity 10, size 8, three left: the same array, elements 3 to 7 zeroed.
    ScriptObject* roomy = runtime.NewArray(element, 10);
    ScriptSlot_Store(reinterpret_cast<ScriptObject**>(base + kManagedListItemsOffset), roomy);
    // Fills all ten elements with a visible pattern and a non-null reference, so zeroed and
    // untouched ones can be told apart.
    for (int i = 0; i < 10; ++i) {
        std::memset(elementAt(i)->data, 0x5A, 40);
        ScriptSlot_Store(&elementAt(i)->reference, g_convertReference);
    }
    // Deliberately below the capacity of 10: clearing must stop at the old size, not at the end of
    // the array.
    size = 8;
    ManagedList_AssignFromHashMap48(list, element, &map, &ConvertEntry);
    EXPECT_EQ(items(), roomy);
    EXPECT_EQ(size, 3);
    EXPECT_EQ(version, 2);
    uint64_t third;
    std::memcpy(&third, elementAt(2)->data, 8);
    EXPECT_EQ(third, inBucketOrder[4]);
    for (int i = 3; i < 8; ++i) {
        EXPECT_EQ(elementAt(i)->reference, nullptr) << i;
        // Index 39 is the last plain byte, so this shows that the clearing covers the element to
        // its end.
        EXPECT_EQ(elementAt(i)->data[39], 0) << i;
    }
    EXPECT_EQ(elementAt(8)->data[0], 0x5A);  // past the old size: untouched

    // An empty map converts nothing and zeroes up to the old size.
    IdValueMap empty(kNativeLabel);
    g_convertCalls = 0;
    ManagedList_AssignFromHashMap48(list, element, &empty, &ConvertEntry);
    EXPECT_EQ(size, 0);
    EXPECT_EQ(g_convertCalls, 0);
    EXPECT_EQ(elementAt(0)->reference, nullptr);
    EXPECT_TRUE(runtime.UnbarrieredReferenceSlots().empty());

    EXPECT_THROW(ManagedList_AssignFromHashMap48(static_cast<ScriptObject*>(nullptr), element, &map, &ConvertEntry),
                 ScriptUnwind);
    // The object belongs to the fixture's runtime, which goes away after this test; a pointer left
    // here would dangle.
    g_convertReference = nullptr;
}

TEST_F(ManagedArrayTest, AKeyTextCopyKeepsTheOutTextsLabelAndLeavesNoTemporary) {
    LabeledArray<KeyTextEntry> list;
    LabeledArray_Init(list, kNativeLabel);
    KeyTextEntry entry;
    entry.key = 31;
    ShortString_InitWithLabel(entry.text, kNativeLabel);
    const std::string longText(45, 'q');  // beyond the inline storage
    ShortString_Assign(entry.text, longText.data(), longText.size());
    LabeledArray_PushBack(list, entry);
    KeyTextEntry out;
    out.key = 0;
    // Differs from the label of the list's text, so the copy's own heap text does not show up in
    // NativeBlocks.
    ShortString_InitWithLabel(out.text, 12);
    // Read once the list and its long text exist, so the only thing that could raise the count is
    // a temporary left by the copy.
    const int64_t before = NativeBlocks();
    NamedEntryArray_CopyAt(&list, 0, &out);
    EXPECT_EQ(NativeBlocks(), before);  // the temporary's heap text is gone
    EXPECT_EQ(out.key, 31);
    EXPECT_EQ(std::string(ShortString_CStr(out.text)), longText);
    EXPECT_EQ(out.text.label, 12);
    ShortString_Destroy(out.text);
    // The text is reached through the list's storage, so it has to be destroyed before that
    // storage is freed.
    ShortString_Destroy(list.data[0].text);
    LabeledArray_FreeAndReset(list);
}

}  // namespace
}  // namespace orrery
