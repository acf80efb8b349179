/*
 * Binds a caller's list record as a native array, checks what came in, applies a change and
 * finishes the record. The entry points that expect a pair of ints share IntPairThen and differ in
 * the change they pass; TripleRef does the same work for three element types. record->status
 * switches the write-back on, and functions that modify the list set it before any check, so that
 * an error exit hands the list back too. ListGuard declares no destructor, so Finish must run once
 * on each path, and before any raise.
 */
#include "scripting/marshal_test/marshal_test_lists.h"

#include <cstring>

#include "scripting/binding_array.h"
#include "scripting/marshal_test/marshal_test_support.h"

namespace orrery {

// A namespace-scope const would have internal linkage by default; the extern declaration in the
// header is what makes this table visible elsewhere.
const int32_t kMarshalTestListTable[3] = {7, 8, 9};

namespace {

constexpr char kIntListPrefix[] = "int list";
constexpr char kIntListAppendBPrefix[] = "int list (b)";
constexpr char kIntListRaiseMessage[] = "The list was refused on purpose";

// {record; bound array; engaged}: the storage is viewed with count =
// capacity; a size above the capacity moves it into owned storage.
template <class T>
struct ListGuard {
    BindingArrayB<T> binding;

    explicit ListGuard(ScriptListRecord* record) {
        // Only a stepping stone: its array and written mark move into binding, which is the one
        // that gets finished. Releasing it here as well would touch the same storage twice.
        BindingArray<T> bound{};
        BindingArray_Update(&bound, record->data, record->length, record->size);
        binding.out = record;
        binding.array = bound.array;
        binding.written = bound.written;
    }
    LabeledArray<T>& array() { return binding.array; }
    // Writes back when the record asks for it (status non-zero), then releases.
    void Finish() { BindingArray_FinishB(&binding); }
    // The finish runs before the raise.
    void FinishAndRaiseIfPending(const ScriptErrorRecord& error) {
        // Callers carry on with the guard after this, so a pending error must not return from the
        // raise, or Finish would run twice.
        if (!ScriptError_IsPending(error)) return;
        Finish();
        MarshalTest_RaiseIfPending(error);
    }
};

// A borrowed view is dropped entirely; owned storage is kept with count 0.
template <class T>
void ClearList(LabeledArray<T>& array) {
    // Forgetting the caller's pointer keeps later pushes from overwriting the caller's elements in
    // place.
    if (array.IsBorrowed()) {
        array.data = nullptr;
        array.capacityWord = 1;
    }
    array.count = 0;
}

// The view borrows the text and leaves out its terminator: "int list" has size 8. The text must
// outlive the view.
ShortStringView Prefix(const char* text) { return ShortStringView{text, std::strlen(text)}; }

// With changes false, status stays as the caller set it. The change runs only once the pair check
// has left no error; a null change means the list is only read.
void IntPairThen(ScriptListRecord* record, const char* prefix, bool changes,
                 void (*change)(LabeledArray<int32_t>&)) {
    ListGuard<int32_t> guard(record);
    if (changes) record->status = 1;
    ScriptErrorRecord error{};
    MarshalTest_CheckIntPair(Prefix(prefix), &guard.array(), &error);
    guard.FinishAndRaiseIfPending(error);
    if (change != nullptr) change(guard.array());
    guard.Finish();
}

// Expects the three given values, keeps element 0, overwrites 1 and 2 with tail[0] and tail[1],
// then appends tail[2] and tail[3]. For ints, {0, 1, 2} with tail {2, 1, 0, 1} ends as {0, 2, 1,
// 0, 1}.
template <class T>
void TripleRef(ScriptListRecord* record, const char* countName, const char* elementName,
               const T (&expected)[3], const T (&tail)[4]) {
    ListGuard<T> guard(record);
    record->status = 1;
    ScriptErrorRecord error{};
    LabeledArray<T>& list = guard.array();
    MarshalTest_CheckInt(countName, 3, static_cast<int32_t>(list.count), &error);
    guard.FinishAndRaiseIfPending(error);
    // A wrong count has already left through the raise above, so three elements exist when they
    // are read.
    for (int i = 0; i < 3 && !marshalTestChecksDisabled; ++i) {
        MarshalTest_CheckInt(elementName, static_cast<int32_t>(expected[i]),
                             static_cast<int32_t>(list.data[i]), &error);
        guard.FinishAndRaiseIfPending(error);
    }
    // Elements 1 and 2 are rewritten (the array holds at least three when the
    // checks are off only if the caller passed them), then two are appended.
    while (list.count < 3) LabeledArray_PushBack(list, T{});
    list.data[1] = tail[0];
    list.data[2] = tail[1];
    LabeledArray_PushBack(list, tail[2]);
    LabeledArray_PushBack(list, tail[3]);
    guard.Finish();
}

}  // namespace

void MarshalTest_IntListIn(ScriptListRecord* record) { IntPairThen(record, kIntListPrefix, false, nullptr); }

void MarshalTest_IntListSetElements(ScriptListRecord* record) {
    // With the checks off the pair may be missing, so the list is padded with zeros before
    // elements 0 and 1 are set.
    IntPairThen(record, kIntListPrefix, true, [](LabeledArray<int32_t>& list) {
        while (list.count < 2) LabeledArray_PushBack(list, 0);
        list.data[0] = 29;
        list.data[1] = 33;
    });
}

// The checked pair stays and 51 follows it, taking the count from 2 to 3, which may exceed the
// capacity the caller supplied.
void MarshalTest_IntListAppend(ScriptListRecord* record) {
    IntPairThen(record, kIntListPrefix, true,
                [](LabeledArray<int32_t>& list) { LabeledArray_PushBack(list, 51); });
}

// Differs from MarshalTest_IntListAppend only in the prefix given to the pair check.
void MarshalTest_IntListAppend_b(ScriptListRecord* record) {
    IntPairThen(record, kIntListAppendBPrefix, true,
                [](LabeledArray<int32_t>& list) { LabeledArray_PushBack(list, 51); });
}

void MarshalTest_IntListReplace(ScriptListRecord* record) {
    IntPairThen(record, kIntListPrefix, true, [](LabeledArray<int32_t>& list) {
        // Clearing first makes 29 and 33 the only elements; otherwise they would follow the
        // checked pair.
        ClearList(list);
        LabeledArray_PushBack(list, 29);
        LabeledArray_PushBack(list, 33);
    });
}

void MarshalTest_IntListFromStatic(ScriptListRecord* record) {
    IntPairThen(record, kIntListPrefix, true, [](LabeledArray<int32_t>& list) {
        auto* table = const_cast<int32_t*>(kMarshalTestListTable);  // borrowed, never written through
        // The end pointer is exclusive, so the list becomes a view of 7, 8 and 9. The elements it
        // showed before are not overwritten.
        LabeledArray_AssignView(list, table, table + 3);
    });
}

void MarshalTest_IntListClear(ScriptListRecord* record) {
    IntPairThen(record, kIntListPrefix, true, [](LabeledArray<int32_t>& list) { ClearList(list); });
}

// Status is not set here, so the caller's record decides whether the empty list is written back.
void MarshalTest_EmptyListIn(ScriptListRecord* record) {
    ListGuard<int32_t> guard(record);
    ScriptErrorRecord error{};
    MarshalTest_CheckInt("empty list count", 0, static_cast<int32_t>(guard.array().count), &error);
    guard.FinishAndRaiseIfPending(error);
    guard.Finish();
}

// Ignores the list's contents and builds the error itself, which exercises the finish-then-raise
// path. The message goes in through "%s", so a percent sign in it would stay plain text.
void MarshalTest_IntListRaise(ScriptListRecord* record) {
    ListGuard<int32_t> guard(record);
    ScriptErrorRecord error{};
    Script_MakeArgumentError(&error, "%s", kIntListRaiseMessage);
    guard.FinishAndRaiseIfPending(error);
    guard.Finish();
}

// Bools travel as single bytes: {1, 0, 1} goes back as {1, 1, 0, 0, 1}.
void MarshalTest_BoolListRef(ScriptListRecord* record) {
    TripleRef<uint8_t>(record, "bool list count", "bool list", {1, 0, 1}, {1, 0, 0, 1});
}

// {10, 20, 30} goes back as {10, 40, 50, 60, 70}.
void MarshalTest_UShortListRef(ScriptListRecord* record) {
    TripleRef<uint16_t>(record, "ushort list count", "ushort list", {10, 20, 30}, {40, 50, 60, 70});
}

void MarshalTest_IntTripleListRef(ScriptListRecord* record) {
    TripleRef<int32_t>(record, "int triple list count", "int triple list", {0, 1, 2}, {2, 1, 0, 1});
}

void MarshalTest_SmallStructListRef(ScriptListRecord* record) {
    ListGuard<MarshalTestSmallStruct> guard(record);
    record->status = 1;
    ScriptErrorRecord error{};
    // Checking and growing happen in one call, so status has to be set before it for the growth to
    // reach the caller.
    MarshalTest_CheckAndGrowSmallStructs(&guard.array(), &error);
    guard.FinishAndRaiseIfPending(error);
    guard.Finish();
}

}  // namespace orrery
