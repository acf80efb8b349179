// Array forms of the marshalling self-test module: produced arrays, in/out
// records, fixed-content checks and lists, called by name.
#include <cstring>

#include "scripting/marshal_test/marshal_test_fixed_arrays.h"
#include "scripting/marshal_test/marshal_test_fixture_test_support.h"
#include "scripting/marshal_test/marshal_test_produced.h"

namespace orrery {
namespace {

using Arrays = MarshalTestFixture;

// What the caller sees after a status-3 hand-over: the elements, blob freed.
template <class T>
std::vector<T> Received(const ScriptArrayRecord& record) {
    if (record.status == kBindingArrayAdopted) {
        // In an adopted record, data is the address of the blob header, and the elements lie
        // behind blob->data.
        auto* blob = static_cast<LabeledBlob*>(record.data);
        std::vector<T> values(static_cast<const T*>(blob->data),
                              static_cast<const T*>(blob->data) + record.length);
        // The elements were copied into the vector first, because the release gives up the memory
        // they came from.
        LabeledBlob_Release(blob);
        return values;
    }
    // With other statuses, data points straight at the elements.
    return std::vector<T>(static_cast<const T*>(record.data),
                          static_cast<const T*>(record.data) + record.length);
}

// Goes through the outcomes of a produced array: same length, no storage, more storage than
// needed, and an empty result.
TEST_F(Arrays, ProducedArraysCopyInPlaceOrHandOverABuffer) {
    int32_t storage[2] = {0, 0};
    // Status 9 is only a marker. Two elements fit a record of length 2 exactly, so the call has no
    // reason to write a status and the 9 survives.
    ScriptArrayRecord same{storage, 2, 9};
    Call<void>("IntArrayOneTwoOut", &same);
    EXPECT_EQ(same.status, 9);  // unchanged: copied in place
    EXPECT_EQ(storage[0], 1);
    EXPECT_EQ(storage[1], 2);
    // Length 0 is less than the two elements produced, so they arrive in a new blob.
    ScriptArrayRecord empty{nullptr, 0, 0};
    Call<void>("IntArrayOneTwoOut", &empty);
    EXPECT_EQ(empty.length, 2);
    EXPECT_EQ(empty.status, kBindingArrayAdopted);
    EXPECT_EQ(Received<int32_t>(empty), (std::vector<int32_t>{1, 2}));

    int32_t five[5] = {};
    // Three elements go into room for five: length drops to 3, and the changed count is signalled
    // as kBindingArrayCopied. Finding 333 in five[2] shows that the caller's own storage was used.
    ScriptArrayRecord longer{five, 5, 0};
    Call<void>("IntArrayOut", &longer);
    EXPECT_EQ(longer.length, 3);
    EXPECT_EQ(longer.status, kBindingArrayCopied);
    EXPECT_EQ(five[2], 333);
    ScriptArrayRecord none{nullptr, 0, 0};
    Call<void>("EmptyArrayOut", &none);
    EXPECT_EQ(none.status, kBindingArrayEmpty);
    // The null pointer with length 4 is harmless here, since an element count of 0 sets the status
    // and ends before any copy.
    ScriptArrayRecord staticOut{nullptr, 4, 0};
    Call<void>("StaticIntArrayOut", &staticOut);
    EXPECT_EQ(staticOut.status, kBindingArrayEmpty);  // the module's static array is empty
}

// Covers float contents, a factory called back from native code, and a view of shared static
// storage.
TEST_F(Arrays, ProducedFloatArraysAndFactories) {
    ScriptObject* three = Call<ScriptObject*>("FloatArrayReturn3D").value;
    ASSERT_NE(three, nullptr);
    const float* values = reinterpret_cast<const float*>(ScriptArray_Data(three));
    EXPECT_EQ(values[0], 1.0f);
    // The elements are read as one flat run of 24 values, whatever the array's dimensions; the
    // first is 1 and the last 24.
    EXPECT_EQ(values[23], 24.0f);
    struct Seen {
        int32_t extents[3];
        int32_t filled[8];
    };
    // Static because the factory must be a plain function pointer: a lambda that captures a local
    // could not be converted to one.
    static Seen seen;
    auto factory2 = +[](uintptr_t, uintptr_t, int32_t a, int32_t b, MarshalTestFillRoutine fill,
                        uint8_t*) -> ScriptObject* {
        seen.extents[0] = a;
        seen.extents[1] = b;
        // The fill routine writes into memory chosen by the factory. With extents 2 and 2 the
        // fourth element is filled[3], which must be 4.
        fill(seen.filled);
        return nullptr;  // a factory that gives nothing yields null
    };
    ScriptArrayFactory record{1, reinterpret_cast<void*>(factory2), 2};
    EXPECT_EQ(
        Call<ScriptObject*>("ArrayFromFactory2D", static_cast<const ScriptArrayFactory*>(&record)).value,
        nullptr);
    EXPECT_EQ(seen.extents[0], 2);
    EXPECT_EQ(seen.extents[1], 2);
    EXPECT_EQ(seen.filled[3], 4);
    MarshalTestArrayView first{};
    MarshalTestArrayView second{};
    Call<void>("StaticIntViewReturn", int32_t{1}, int32_t{2}, int32_t{3}, &first);
    Call<void>("StaticIntViewReturn", int32_t{4}, int32_t{5}, int32_t{6}, &second);
    // Both views refer to the same storage, so the second call overwrites what the first view
    // shows, and first.data[0] reads 4 instead of 1.
    EXPECT_EQ(first.data, second.data);
    EXPECT_EQ(first.data[0], 4);
}

// Passes records that are read, checked and rewritten by a single call, on the passing and the
// failing path.
TEST_F(Arrays, InOutRecordsWriteBackOnEveryExit) {
    int32_t pair[2] = {19, 23};
    // 19 and 23 satisfy the check and are replaced by 10 and 20. The length does not change, so
    // marker status 7 stays.
    ScriptArrayRecord record{pair, 2, 7};
    EXPECT_EQ(Call<void>("IntArrayRef", &record).exception, nullptr);
    EXPECT_EQ(pair[0], 10);
    EXPECT_EQ(pair[1], 20);
    EXPECT_EQ(record.status, 7);
    int32_t wrong[2] = {19, 24};
    // The second element is off by one, so the call raises an error naming index 1 and leaves that
    // element at 24.
    ScriptArrayRecord bad{wrong, 2, 7};
    EXPECT_EQ(Message(Call<void>("IntArrayRef", &bad).exception), "int array[1]: expected 23 but got 24");
    EXPECT_EQ(wrong[1], 24);
    MarshalTestSmallStruct structs[2] = {{11, 0, 0, 0}, {22, 1, 0, 1}};
    // The two structs trade places inside the caller's array, which the a fields 22 and 11 show.
    ScriptArrayRecord swap{structs, 2, 0};
    EXPECT_EQ(Call<void>("SmallStructArrayRef", &swap).exception, nullptr);
    EXPECT_EQ(structs[0].a, 22);
    EXPECT_EQ(structs[1].a, 11);
    // Fewer elements than the writes need: a new buffer comes back instead of a write past the end.
    int32_t one[1] = {5};
    ScriptArrayRecord shorter{one, 1, 0};
    Call<void>("IntArraySetTwoZeroOne", &shorter);
    EXPECT_EQ(shorter.status, kBindingArrayAdopted);
    EXPECT_EQ(Received<int32_t>(shorter), (std::vector<int32_t>{2, 0, 1}));
}

// Covers arrays whose elements are converted one at a time and stored back into the script array,
// including elements the call was not asked to change.
TEST_F(Arrays, ElementByElementArraysAreWrittenBack) {
    ScriptObject* texts = runtime.Keep(runtime.NewArray(runtime.stringClass(), 3));
    StandInRuntime::Element<ScriptObject*>(texts, 0) = String("keep");
    Utf16TextSpan second{u"new", 3};
    Call<void>("TextArraySetSecond", texts, static_cast<const Utf16TextSpan*>(&second));
    // Slot 0 was not a target of the call, yet it must still read the same after the write-back.
    EXPECT_EQ(StandInRuntime::StringUtf8(StandInRuntime::Element<ScriptObject*>(texts, 0)), "keep");
    EXPECT_EQ(StandInRuntime::StringUtf8(StandInRuntime::Element<ScriptObject*>(texts, 1)), "new");
    ASSERT_NE(StandInRuntime::Element<ScriptObject*>(texts, 2), nullptr);  // a null element comes back empty
    EXPECT_EQ(StandInRuntime::StringUtf8(StandInRuntime::Element<ScriptObject*>(texts, 2)), "");

    ScriptObject* records = runtime.Keep(runtime.NewArray(record, 2));
    MarshalTestManagedRecord replacement{String(kMarshalTestTextB), 7, 8.5f};
    Call<void>("RecordArraySetSecond", records, static_cast<const MarshalTestManagedRecord*>(&replacement));
    const auto* written = reinterpret_cast<const MarshalTestManagedRecord*>(ScriptArray_Data(records));
    EXPECT_EQ(StandInRuntime::StringUtf8(written[1].text), kMarshalTestTextB);
    EXPECT_EQ(written[1].number, 7);
    // Record 0 was never given a text, and it reads as empty after the call.
    EXPECT_EQ(StandInRuntime::StringUtf8(written[0].text), "");

    ScriptObject* wrappers = runtime.Keep(runtime.NewArray(structWrapper, 2));
    ScriptObject* original = runtime.NewObject(structWrapper);
    StandInRuntime::Element<ScriptObject*>(wrappers, 0) = original;
    StandInRuntime::Element<ScriptObject*>(wrappers, 1) = runtime.NewObject(structWrapper);
    int marker = 0;
    EXPECT_EQ(Call<void>("NativePointerArrayFill", wrappers, static_cast<void*>(&marker)).exception, nullptr);
    ScriptObject* replaced = StandInRuntime::Element<ScriptObject*>(wrappers, 0);
    // Write-back stores a different wrapper object in the slot instead of updating the one that
    // was there.
    EXPECT_NE(replaced, original);
    EXPECT_EQ(*static_cast<void**>(ScriptObject_FirstField(replaced)), &marker);
    // A null pointer gives null elements rather than wrappers that hold null. The next call
    // depends on this, since it needs a null element to fail on.
    Call<void>("NativePointerArrayFill", wrappers, static_cast<void*>(nullptr));
    EXPECT_EQ(StandInRuntime::Element<ScriptObject*>(wrappers, 1), nullptr);
    // A null element stops the conversion with its error; the array is written back first.
    EXPECT_NE(Call<void>("NativePointerArrayFill", wrappers, static_cast<void*>(&marker)).exception, nullptr);
}

// Checks how narrow elements are widened for the error text, then the count, null and ring inputs.
TEST_F(Arrays, FixedContentChecksWidenBySignedness) {
    // The last value keeps its sign when widened, so the message shows -50.
    int16_t shorts[5] = {10, 20, 30, 40, -50};
    ScriptArrayRecord s{shorts, 5, 0};
    EXPECT_EQ(Message(Call<void>("ShortArrayIn", static_cast<const ScriptArrayRecord*>(&s)).exception),
              "short array: expected 50 but got -50");
    // 0xFFCE has the same 16 bits as -50, but an unsigned element widens to 65536 - 50 = 65486.
    uint16_t ushorts[3] = {10, 20, 0xFFCE};
    ScriptArrayRecord u{ushorts, 3, 0};
    EXPECT_EQ(Message(Call<void>("UShortArrayIn", static_cast<const ScriptArrayRecord*>(&u)).exception),
              "ushort array: expected 30 but got 65486");
    uint8_t bools[3] = {1, 0, 2};
    ScriptArrayRecord b{bools, 3, 0};
    EXPECT_NE(Call<void>("BoolArrayIn", static_cast<const ScriptArrayRecord*>(&b)).exception, nullptr);
    int32_t single[1] = {19};
    // The one element present has the value that passes elsewhere in this test file, so the error
    // must come from the count.
    ScriptArrayRecord counted{single, 1, 0};
    EXPECT_EQ(Message(Call<void>("IntArrayIn", static_cast<const ScriptArrayRecord*>(&counted)).exception),
              "int array count: expected 2 but got 1");
    int32_t marker = 0;
    // Length is 0 but the pointer is set. The call must still raise, so an empty array does not
    // pass for a null one.
    ScriptArrayRecord notNull{&marker, 0, 0};
    const void* nothing = nullptr;
    EXPECT_NE(Call<void>("NullArraysIn", static_cast<const ScriptArrayRecord*>(&notNull), &nothing).exception,
              nullptr);

    MarshalTestRingElement ring[4];
    // Each element starts out pointing two places on: 0 to 2, 1 to 3, 2 to 0 and 3 to 1.
    for (int i = 0; i < 4; ++i) ring[i] = {i, &ring[(i + 2) % 4]};
    ScriptArrayRecord r{ring, 4, 0};
    EXPECT_EQ(Call<void>("LinkedRingIn", static_cast<const ScriptArrayRecord*>(&r)).exception, nullptr);
    for (int i = 0; i < 4; ++i) {
        // The call changes the elements in the caller's memory even though the record is const:
        // values become 10 to 13 and each element points to itself.
        EXPECT_EQ(ring[i].value, 10 + i);
        EXPECT_EQ(ring[i].next, &ring[i]);
    }
}

// In a list record, length is the room in the backing array and size the number of elements in
// use, so growth depends on the gap between them.
TEST_F(Arrays, ListsGrowShrinkAndWriteBack) {
    int32_t two[2] = {19, 23};
    // Two elements in room for two leave no space for a third, so the longer list comes back in a
    // new blob.
    ScriptListRecord full{two, 2, 0, 2};
    Call<void>("IntListAppend", &full);
    EXPECT_EQ(full.status, kBindingArrayAdopted);
    EXPECT_EQ(full.size, 3);
    auto* blob = static_cast<LabeledBlob*>(full.data);
    EXPECT_EQ(static_cast<const int32_t*>(blob->data)[2], 51);
    LabeledBlob_Release(blob);

    int32_t roomy[4] = {19, 23, 0, 0};
    // Two of four places are used, so 51 is stored at index 2 of the same buffer, and length comes
    // back as 3.
    ScriptListRecord spare{roomy, 4, 0, 2};
    Call<void>("IntListAppend", &spare);
    EXPECT_EQ(spare.data, roomy);
    EXPECT_EQ(spare.length, 3);
    EXPECT_EQ(spare.status, kBindingArrayCopied);
    EXPECT_EQ(roomy[2], 51);

    int32_t cleared[2] = {19, 23};
    ScriptListRecord clear{cleared, 2, 0, 2};
    Call<void>("IntListClear", &clear);
    EXPECT_EQ(clear.status, kBindingArrayEmpty);
    EXPECT_EQ(clear.size, 0);

    int32_t small[2] = {19, 23};
    ScriptListRecord fromStatic{small, 2, 0, 2};
    Call<void>("IntListFromStatic", &fromStatic);
    // Nothing is released for this status, unlike the adopted results in this test.
    EXPECT_EQ(fromStatic.status, kBindingArrayNative);
    EXPECT_EQ(fromStatic.size, 3);

    int32_t failing[2] = {19, 24};
    ScriptListRecord raised{failing, 2, 0, 2};
    // The check fails on 24, but the record is still written back: status moves from 0 to 1 while
    // the elements keep their values.
    EXPECT_NE(Call<void>("IntListSetElements", &raised).exception, nullptr);
    EXPECT_EQ(raised.status, 1);  // written back unchanged
    EXPECT_EQ(failing[1], 24);

    MarshalTestSmallStruct structs[3] = {{10, 1, 0, 0}, {20, 0, 0, 1}, {30, 1, 0, 2}};
    ScriptListRecord grow{structs, 3, 0, 3};
    EXPECT_EQ(Call<void>("SmallStructListRef", &grow).exception, nullptr);
    // This has to stop the test on failure, because the cast below is valid only when data holds a
    // blob.
    ASSERT_EQ(grow.status, kBindingArrayAdopted);
    EXPECT_EQ(grow.size, 5);
    auto* grown = static_cast<LabeledBlob*>(grow.data);
    const auto* e = static_cast<const MarshalTestSmallStruct*>(grown->data);
    // The first struct is kept, the other two are gone, and four new ones follow, which makes five
    // in all.
    const MarshalTestSmallStruct expected[5] = {
        {10, 1, 0, 0}, {40, 1, 0, 2}, {50, 0, 0, 1}, {60, 0, 0, 0}, {70, 1, 0, 1}};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(e[i].a, expected[i].a) << i;
        EXPECT_EQ(e[i].b, expected[i].b) << i;
        EXPECT_EQ(e[i].c, expected[i].c) << i;
    }
    LabeledBlob_Release(grown);

    int32_t any[1] = {1};
    ScriptListRecord raise{any, 1, 0, 1};
    EXPECT_EQ(Message(Call<void>("IntListRaise", &raise).exception), "The list was refused on purpose");
    EXPECT_EQ(raise.status, 0);  // no write-back asked
}

TEST_F(Arrays, SpansAndTextArrays) {
    int32_t oneTwoThree[3] = {1, 2, 3};
    // A wrong count is reported as a count, without listing the elements.
    ScriptArraySpan span{oneTwoThree, 3};
    EXPECT_EQ(Message(Call<void>("IntSpanOneTwoIn", static_cast<const ScriptArraySpan*>(&span)).exception),
              "int span [1, 2]: expected 2 elements but got 3");
    int32_t oneThree[2] = {1, 3};
    // The count is right here, so the message prints both arrays in full.
    ScriptArraySpan wrong{oneThree, 2};
    EXPECT_EQ(Message(Call<void>("IntSpanOneTwoIn", static_cast<const ScriptArraySpan*>(&wrong)).exception),
              "int span [1, 2]: expected \"[1, 2]\" but got \"[1, 3]\"");
    // A null pointer is accepted as an empty span.
    ScriptArraySpan nullSpan{nullptr, 0};
    EXPECT_EQ(Call<void>("IntSpanEmptyIn", static_cast<const ScriptArraySpan*>(&nullSpan)).exception,
              nullptr);
    // A shorter span than three is refused on its count, not read past.
    int32_t two[2] = {0, 1};
    ScriptArraySpan shortSpan{two, 2};
    EXPECT_EQ(Message(Call<void>("CheckIntSpan", static_cast<const ScriptArraySpan*>(&shortSpan)).exception),
              "int span count: expected 3 but got 2");

    ScriptObject* texts = Call<ScriptObject*>("TextArrayReturn").value;
    // The array made by native code goes back in through both conversion paths, so the produced
    // and the expected texts must agree.
    EXPECT_EQ(Call<void>("TextArrayIn", texts).exception, nullptr);
    EXPECT_EQ(Call<void>("TextArrayIn2", texts).exception, nullptr);
    // Only slot 0 is filled; slot 1 stays null and the call must raise.
    ScriptObject* withNull = runtime.Keep(runtime.NewArray(runtime.stringClass(), 2));
    StandInRuntime::Element<ScriptObject*>(withNull, 0) = String(kMarshalTestTextE);
    EXPECT_NE(Call<void>("TextArrayIn", withNull).exception, nullptr);
}

TEST_F(Arrays, DisabledChecksPassShortAndNullInputsWithoutReadingThem) {
    // The switch has to come before the other calls, since the inputs below are too short or null
    // for the checks.
    Call<void>("DisableChecks");
    int32_t one[1] = {7};
    ScriptArraySpan shortSpan{one, 1};
    EXPECT_EQ(Call<void>("CheckIntSpan", static_cast<const ScriptArraySpan*>(&shortSpan)).exception, nullptr);
    ScriptArrayRecord nothing{nullptr, 0, 0};
    const char* names[] = {"IntArrayIn", "ShortArrayIn", "SmallStructArrayIn", "FlagsArrayIn",
                           "IntSequenceIn"};
    for (const char* name : names) {
        EXPECT_EQ(Call<void>(name, static_cast<const ScriptArrayRecord*>(&nothing)).exception, nullptr)
            << name;
    }
    // Even without checks the call produces elements for an empty list, so a blob comes back and
    // must be released here.
    ScriptListRecord emptyList{nullptr, 0, 1, 0};
    EXPECT_EQ(Call<void>("BoolListRef", &emptyList).exception, nullptr);
    ASSERT_EQ(emptyList.status, kBindingArrayAdopted);
    LabeledBlob_Release(static_cast<LabeledBlob*>(emptyList.data));
    EXPECT_EQ(Call<void>("TextArrayIn", static_cast<ScriptObject*>(nullptr)).exception, nullptr);
    EXPECT_EQ(Call<void>("CheckObjectArray", static_cast<ScriptObject*>(nullptr)).exception, nullptr);
    MarshalTestObject* none = nullptr;
    EXPECT_EQ(Call<void>("CheckObjectById", none).exception, nullptr);
    // Arrays of records shorter than the two elements the checks expect:
    // only the elements there are get read (the call may still refuse the
    // array for what it is).
    for (const char* name : {"RecordArrayIn", "IdTextArrayIn"}) {
        // Tries a null array and one of length 0 for each name. The results are ignored, because
        // an error is acceptable here.
        for (ScriptObject* array : {static_cast<ScriptObject*>(nullptr),
                                    runtime.Keep(runtime.NewArray(runtime.objectClass(), 0))})
            Call<void>(name, array);
    }
}

}  // namespace
}  // namespace orrery
