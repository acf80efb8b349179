/*
 * Writes a marker into a field of managed objects and turns native 8-byte words into new managed
 * arrays. The entry points put the incoming reference in a local slot, let WriteMarker or
 * MarkWords do the work, and gather failures in a local error record. That record is raised only
 * after the native arrays have been freed, because a raise does not return to clean up. Results
 * bound for an out slot are stored after the raise check, so a failed call leaves that slot as it
 * was.
 */
#include "scripting/marshal_test/marshal_test_writes.h"

#include <cstring>

#include "scripting/managed_arrays.h"
#include "scripting/marshal_test/marshal_test_support.h"

namespace orrery {

namespace {
uint64_t g_static8Words[3] = {0x1111111111111111ull, 0x2222222222222222ull, 0x3333333333333333ull};
}  // namespace

// The three words live in static storage, and MarshalTest_GetStaticArray works on a copy of them.
MarshalTestStatic8Array g_marshalTestStatic8Array{{g_static8Words, kMarshalTestExpectedLabel, 3, 7}, 0};

namespace {

// Falls back to the runtime's object class when the lookup gives null, so the new array can still
// hold references.
ScriptClass* WordArrayClass() {
    return MarshalTest_Cached(g_marshalTestClasses.referenceArrayElementClass,
                              "referenceArrayElementClass") != nullptr
               ? MarshalTest_Cached(g_marshalTestClasses.referenceArrayElementClass,
                                    "referenceArrayElementClass")
               : ScriptBuiltinClasses->objectClass;
}

// Marker write: class, field by name, offset, then a plain 32-bit store. A
// null object or a class without the field records the missing-field error.
void WriteMarker(const char* name, ScriptObject* object, ScriptErrorRecord* error) {
    // The null test comes first, so the class of a null object is never asked for.
    ScriptField* field = object != nullptr ? ScriptRuntimeApi_FindField(ScriptRuntimeApi_ObjectClass(object),
                                                                        kMarshalTestFieldName)
                                           : nullptr;
    if (field == nullptr) {
        ScriptErrorRecord built{};
        Script_MakeArgumentError(&built, kMarshalTestMissingFieldFormat, name);
        ScriptRefPair_Assign(error, &built);
        return;
    }
    const int32_t marker = kMarshalTestFieldValue;
    // The offset counts from the start of the object. The marker is an integer, not a reference,
    // so it needs no ScriptSlot_Store.
    std::memcpy(reinterpret_cast<char*>(object) + ScriptRuntimeApi_FieldOffset(field), &marker,
                sizeof marker);
}

// Count 2 (unless checks are off), then the markers of the elements there are.
ScriptObject* MarkWords(LabeledArray<uint64_t>& working, const char* name, ScriptErrorRecord* error) {
    if (!marshalTestChecksDisabled) MarshalTest_CheckInt(name, 2, static_cast<int32_t>(working.count), error);
    // A recorded count mismatch stops the loop before any marker is written. With checks off the
    // count can be anything: of five words the first two are marked, of one word just that one.
    for (uint64_t i = 0; i < 2 && i < working.count && !ScriptError_IsPending(*error); ++i) {
        WriteMarker(name, reinterpret_cast<ScriptObject*>(working.data[i]), error);
    }
    // The copy takes all the words, not just the marked ones, and is freed whether or not an array
    // was built from it.
    LabeledArray<uint64_t> owned;
    LabeledArray_Init(owned, working.label);
    if (working.count != 0) LabeledArray_AssignRange(owned, working.data, working.data + working.count);
    ScriptObject* result = nullptr;
    if (!ScriptError_IsPending(*error)) NativeArray8_ToManaged(&result, &owned);
    LabeledArray_FreeAndReset(owned);
    return result;
}

}  // namespace

ScriptObject** NativeArray8_ToManaged(ScriptObject** slot, const LabeledArray<uint64_t>* words) {
    ScriptObject* array = nullptr;
    ScriptSlot_Store(&array, ScriptRuntimeApi_NewArray(ScriptRuntimeApi_CurrentContext(), WordArrayClass(),
                                                       static_cast<uint32_t>(words->count)));
    for (uint64_t i = 0; i < words->count; ++i) {
        // The words are references; each goes through the barrier.
        ScriptSlot_Store(ScriptArray_ReferenceSlot(array, i),
                         reinterpret_cast<ScriptObject*>(words->data[i]));
    }
    // The caller's slot is written last, so it does not show a half-filled array.
    ScriptSlot_Store(slot, array);
    return slot;
}

// Returns the object it was given, now marked, and not a copy. A null object ends in the
// missing-field error.
ScriptObject* MarshalTest_SetMarkerField(ScriptObject* object) {
    ScriptErrorRecord error{};
    ScriptObject* local = nullptr;
    ScriptSlot_Store(&local, object);
    WriteMarker("marker field", local, &error);
    MarshalTest_RaiseIfPending(error);
    return local;
}

void MarshalTest_SetMarkerFieldByRef(ScriptObject** slot, ScriptObject** out) {
    ScriptErrorRecord error{};
    ScriptObject* local = nullptr;
    ManagedRecordField_Load(&local, slot);
    WriteMarker("marker field by ref", local, &error);
    MarshalTest_RaiseIfPending(error);
    ScriptSlot_Store(out, local);
}

ScriptObject* MarshalTest_MarkObjectArray(ScriptObject* array) {
    ScriptErrorRecord error{};
    ScriptObject* local = nullptr;
    ScriptSlot_Store(&local, array);
    LabeledArray<uint64_t> view;
    LabeledArray_Init(view, kMemoryLabelTemp);
    ManagedArray_BindNative(&view, &local);
    LabeledArray<uint64_t> working;
    LabeledArray_Init(working, kMemoryLabelTemp);
    // The words move from view to working, and both are still freed below, ahead of the raise.
    LabeledArray_MoveAssign(working, view);
    ScriptObject* result = nullptr;
    ScriptSlot_Store(&result, MarkWords(working, "mark object array", &error));
    LabeledArray_Free(working);
    LabeledArray_Free(view);
    MarshalTest_RaiseIfPending(error);
    return result;
}

// Unlike MarshalTest_MarkObjectArray, this one copies the words out of the managed array by hand
// before marking. An empty array skips the copy and goes on to MarkWords with count 0.
void MarshalTest_MarkObjectArrayOut(ScriptObject* array, ScriptObject** out) {
    ScriptErrorRecord error{};
    ScriptObject* local = nullptr;
    ScriptSlot_Store(&local, array);
    LabeledArray<uint64_t> copy;
    LabeledArray_Init(copy, kMarshalTestExpectedLabel);
    const uint32_t length = ManagedArray_CheckedLength(local, kScriptReferenceSize);
    if (length != 0) {
        const auto* words = reinterpret_cast<const uint64_t*>(ScriptArray_Data(local));
        LabeledArray_AssignRange(copy, words, words + length);
    }
    ScriptObject* result = nullptr;
    ScriptSlot_Store(&result, MarkWords(copy, "mark object array out", &error));
    LabeledArray_FreeAndReset(copy);
    MarshalTest_RaiseIfPending(error);
    ScriptSlot_Store(out, result);
}

// Gives null when the static array is flagged null, and an empty managed array when it merely has
// no words.
ScriptObject* MarshalTest_GetStaticArray() {
    const LabeledArray<uint64_t>& source = g_marshalTestStatic8Array.array;
    LabeledArray<uint64_t> copy;
    LabeledArray_Init(copy, source.label);
    if (source.count != 0) LabeledArray_AssignRange(copy, source.data, source.data + source.count);
    ScriptObject* result = nullptr;
    if (!g_marshalTestStatic8Array.isNull) {
        const uint32_t length = copy.data != nullptr ? static_cast<uint32_t>(copy.count) : 0;
        ScriptSlot_Store(&result,
                         ScriptRuntimeApi_NewArray(
                             ScriptRuntimeApi_CurrentContext(),
                             MarshalTest_Cached(g_marshalTestClasses.int64Class, "int64Class"), length));
        // These words are plain integers in an int64 array, so one block copy is enough: 3 words
        // make 24 bytes. NativeArray8_ToManaged stores references and has to go slot by slot.
        if (length != 0) std::memcpy(ScriptArray_Data(result), copy.data, length * sizeof(uint64_t));
    }
    LabeledArray_FreeAndReset(copy);
    return result;
}

}  // namespace orrery
